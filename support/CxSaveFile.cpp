/*
 * Saves through a temporary file that replaces the resolved target on commit; a refusal by either
 * target step becomes errorString() and false.
 */
#include "support/CxSaveFile.h"

#include "model/CArchiveException.h"

bool CxSaveFile::open(OpenMode mode)
{
    try {
        m_target = TargetToReplace(fileName().toStdString());
    } catch (const CFileException& e) {
        setErrorString(QString::fromStdString(e.what()));
        return false;
    }
    // Comes before the base open, so that QSaveFile replaces the resolved path.
    setFileName(QString::fromStdString(m_target.path));
    return QSaveFile::open(mode);
}

bool CxSaveFile::commit()
{
    try {
        KeepModeAndOwner(static_cast<int>(handle()), m_target);
    } catch (const CFileException& e) {
        cancelWriting();
        static_cast<void>(QSaveFile::commit());  // removes the temporary file
        setErrorString(QString::fromStdString(e.what()));
        return false;
    }
    return QSaveFile::commit();
}
