#pragma once
#include <QString>

#include <array>

// The folder in which each kind of file was last chosen, so that a file
// dialog opens where the user went last time for that kind of file. The
// application keeps them in its profile through a keeper; without one they
// last as long as the process.
class CFileFolders {
public:
    enum Kind { kRecorderText, kDataFile, kStore, kCsv, kPdf };
    static constexpr int kKinds = 5;

    // Keeps the folders between runs.
    class IKeeper {
    public:
        virtual ~IKeeper() = default;
        virtual QString ReadFolder(Kind kind) const = 0;
        virtual void WriteFolder(Kind kind, const QString& folder) = 0;
    };

    // The folders of the process, shared by every file dialog.
    static CFileFolders& Shared();

    // Returns the keeper in use before (nullptr: none).
    IKeeper* SetKeeper(IKeeper* keeper);

    // What a file dialog for `kind` starts at: the remembered folder (when
    // it still exists) joined with `fileName`; `fileName` alone otherwise.
    QString StartPath(Kind kind, const QString& fileName = {}) const;

    // Takes the folder of the file the user chose; an empty path (the
    // dialog was cancelled) changes nothing.
    void Remember(Kind kind, const QString& chosenFile);

private:
    QString Folder(Kind kind) const;

    IKeeper* m_pKeeper = nullptr;
    std::array<QString, kKinds> m_folders;
};
