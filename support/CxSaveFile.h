#pragma once
#include "model/FileBytes.h"

#include <QSaveFile>

// A QSaveFile that keeps the rules of every replacement of a file here
// (TargetToReplace): a symbolic link is followed and its target replaced, a
// link to nothing and a read-only file are refused at open with the reason
// as errorString(), and the new file gets the old one's mode and owner.
class CxSaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

    bool open(OpenMode mode) override;
    // Gives the new file the old one's mode and owner, then commits.
    bool commit();

private:
    ReplaceTarget m_target;
};
