// The atomic writer keeps a replaced file as its user set it up, and refuses
// what it must not replace with the reason in words.
#include "model/CArchive.h"
#include "model/CArchiveException.h"
#include "model/FileBytes.h"

#include "tests/common/ReplaceRules.h"
#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

void WriteNewBytes(const std::string& path)
{
    WriteFileAtomically(path, [](CArchive& ar) { ar.WriteBytes("new bytes", 9); });
}

// The reason a write of path was refused; empty when it was written.
std::string Refusal(const fs::path& path)
{
    try {
        WriteNewBytes(path.string());
        return {};
    } catch (const CFileException& e) {
        return e.what();
    }
}

}  // namespace

TEST(FileReplace, KeepsModeOwnerAndLinksAndRefusesReadOnlyFiles)
{
    const fs::path dir = FreshTestFolder("kvz_replace", "rules");
    ReplaceRules::Check(dir, "old bytes", [](const std::string& path) { return Refusal(path).empty(); });
    fs::remove_all(dir);
}

TEST(FileReplace, RefusalsSayWhy)
{
    const fs::path dir = FreshTestFolder("kvz_replace", "reasons");
    WriteFileBytes(dir / "read-only", "old");
    fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink("missing/target", dir / "dangling");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", dir / "link-to-pipe");
    EXPECT_EQ(Refusal(dir / "read-only"), "読み取り専用のファイルです");
    EXPECT_EQ(Refusal(dir / "dangling"), "リンク先のファイルがありません（missing/target）");
    EXPECT_EQ(Refusal(dir / "folder"), "フォルダです");
    EXPECT_EQ(Refusal(dir / "pipe"), "通常のファイルではありません");
    EXPECT_EQ(Refusal(dir / "link-to-pipe"), "通常のファイルではありません");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    fs::remove_all(dir);
}

TEST(FileReplace, ANewFileGetsTheModeNewFilesGet)
{
    const fs::path dir = FreshTestFolder("kvz_replace", "new");
    const mode_t previous = ::umask(027);
    EXPECT_EQ(Refusal(dir / "new"), "");
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    fs::remove_all(dir);
}

// A save holds the lock of its temporary file while it writes, so the clean-up
// of what killed saves left passes it by.
TEST(FileReplace, ARunningSaveKeepsItsTemporaryFileFromTheCleanUp)
{
    const fs::path dir = FreshTestFolder("kvz_replace", "running");
    const std::string path = (dir / "KVZ.DAT").string();
    std::vector<std::string> removedMeanwhile{"not asked"};
    WriteFileAtomically(path, [&](CArchive& ar) {
        ar.WriteBytes("new bytes", 9);
        removedMeanwhile = RemoveLeftoverTemporaries(path);
    });
    EXPECT_EQ(removedMeanwhile, std::vector<std::string>{});
    EXPECT_EQ(ReadFileBytes(dir / "KVZ.DAT"), "new bytes");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}
