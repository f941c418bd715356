/*
 * Checks how the start path of a file dialog follows from the folder used last for the same kind
 * of file. Remember takes the path of a chosen file and keeps its folder; StartPath returns that
 * folder, joined with a file name if one is given. The folders live in the CFileFolders object
 * itself, or in a keeper for as long as one is set.
 */
#include "support/CFileFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

class MapKeeper : public CFileFolders::IKeeper {
public:
    QString ReadFolder(CFileFolders::Kind kind) const override
    {
        const auto found = m_folders.find(kind);
        return found == m_folders.end() ? QString() : found->second;
    }
    void WriteFolder(CFileFolders::Kind kind, const QString& folder) override { m_folders[kind] = folder; }

    std::map<CFileFolders::Kind, QString> m_folders;
};

class FileFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("記録")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
    }
    // Joins the path as text without looking at the disk, so tests can remember files that were
    // never created; SetUp makes just the two folders.
    QString Sub(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    CFileFolders m_folders;
};

TEST_F(FileFoldersTest, NothingRememberedLeavesTheDialogItsOwnStart)
{
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kRecorderText), QString());
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kDataFile, QStringLiteral("DAT_1.DAT")), QStringLiteral("DAT_1.DAT"));
}

TEST_F(FileFoldersTest, EachKindOfFileKeepsItsOwnFolder)
{
    m_folders.Remember(CFileFolders::kRecorderText, Sub("記録/memory.txt"));
    m_folders.Remember(CFileFolders::kDataFile, Sub("data/DAT_1.DAT"));
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kRecorderText), Sub("記録"));
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kDataFile, QStringLiteral("DAT_2.DAT")), Sub("data/DAT_2.DAT"));
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kStore), QString());
}

TEST_F(FileFoldersTest, ACancelledDialogChangesNothing)
{
    m_folders.Remember(CFileFolders::kStore, Sub("data/KVZ.DAT"));
    m_folders.Remember(CFileFolders::kStore, QString());
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kStore), Sub("data"));
}

TEST_F(FileFoldersTest, AFolderThatIsGoneIsNotProposed)
{
    m_folders.Remember(CFileFolders::kDataFile, Sub("data/DAT_1.DAT"));
    // The folder disappears after Remember, so StartPath has to look at the disk when it is called
    // and falls back to the bare file name.
    ASSERT_TRUE(QDir(Sub("data")).removeRecursively());
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kDataFile, QStringLiteral("x.DAT")), QStringLiteral("x.DAT"));
}

TEST_F(FileFoldersTest, AKeeperHoldsTheFoldersWhileItIsSet)
{
    MapKeeper keeper;
    keeper.m_folders[CFileFolders::kStore] = Sub("記録");
    EXPECT_EQ(m_folders.SetKeeper(&keeper), nullptr);
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kStore), Sub("記録"));
    m_folders.Remember(CFileFolders::kDataFile, Sub("data/DAT_1.DAT"));
    EXPECT_EQ(keeper.m_folders[CFileFolders::kDataFile], Sub("data"));

    EXPECT_EQ(m_folders.SetKeeper(nullptr), &keeper);
    // The folder read through the keeper was not copied into m_folders. Unsetting the keeper also
    // matters because the fixture's m_folders outlives this local object.
    EXPECT_EQ(m_folders.StartPath(CFileFolders::kStore), QString());
}

}  // namespace
