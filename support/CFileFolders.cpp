/*
 * Remembers one folder per kind of file, in the installed keeper or, without one, in a member
 * array. The two are not synchronised: folders stored in the array are not handed to a keeper set
 * later.
 */
#include "support/CFileFolders.h"

#include <QDir>
#include <QFileInfo>

CFileFolders& CFileFolders::Shared()
{
    static CFileFolders folders;
    return folders;
}

CFileFolders::IKeeper* CFileFolders::SetKeeper(IKeeper* keeper)
{
    // The keeper is not owned, so it must stay alive until it is replaced; the returned pointer
    // lets the caller restore the previous one.
    IKeeper* previous = m_pKeeper;
    m_pKeeper = keeper;
    return previous;
}

QString CFileFolders::Folder(Kind kind) const
{
    return m_pKeeper ? m_pKeeper->ReadFolder(kind) : m_folders[static_cast<std::size_t>(kind)];
}

QString CFileFolders::StartPath(Kind kind, const QString& fileName) const
{
    const QString folder = Folder(kind);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fileName;
    return fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
}

void CFileFolders::Remember(Kind kind, const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (m_pKeeper)
        m_pKeeper->WriteFolder(kind, folder);
    else
        m_folders[static_cast<std::size_t>(kind)] = folder;
}
