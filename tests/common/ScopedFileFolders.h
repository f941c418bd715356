#pragma once
// Gives the process's file-dialog folders a clean slate for one test and
// puts back what was there before, so no test sees a folder another chose.
#include "support/CFileFolders.h"

#include <map>

class ScopedFileFolders : public CFileFolders::IKeeper {
public:
    ScopedFileFolders() : m_pPrevious(CFileFolders::Shared().SetKeeper(this)) {}
    ~ScopedFileFolders() override { CFileFolders::Shared().SetKeeper(m_pPrevious); }
    ScopedFileFolders(const ScopedFileFolders&) = delete;
    ScopedFileFolders& operator=(const ScopedFileFolders&) = delete;

    QString ReadFolder(CFileFolders::Kind kind) const override
    {
        const auto found = m_folders.find(kind);
        return found == m_folders.end() ? QString() : found->second;
    }
    void WriteFolder(CFileFolders::Kind kind, const QString& folder) override { m_folders[kind] = folder; }

private:
    CFileFolders::IKeeper* m_pPrevious;
    std::map<CFileFolders::Kind, QString> m_folders;
};
