/*
 * Checks how the folder part is taken from a path and how a whole chain of folders is created, the
 * latter on a real test folder that is removed at the end.
 */
#include "intake/TTPath.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(TTPath, FolderPartDropsAFileName)
{
    EXPECT_EQ(TT::TTPath("/a/b/file.txt").FolderPart(), "/a/b");
    EXPECT_EQ(TT::TTPath("/a/b").FolderPart(), "/a/b");
    EXPECT_EQ(TT::TTPath("name").FolderPart(), "name");
#ifdef _WIN32
    EXPECT_EQ(TT::TTPath("C:\\a\\b\\file.txt").FolderPart(), "C:\\a\\b");
    EXPECT_EQ(TT::TTPath("C:\\a\\b").FolderPart(), "C:\\a\\b");
    // The dot belongs to the middle folder b.c; the last part d has none, so nothing is dropped.
    EXPECT_EQ(TT::TTPath("C:\\a/b.c\\d").FolderPart(), "C:\\a/b.c\\d");
#endif
}

// The paths are the system's own (backslashes on Windows).
TEST(TTPath, MakeFoldersCreatesEveryFolderAlongThePath)
{
    const fs::path root = FreshTestFolder("kvz_mkdir");
    EXPECT_TRUE(TT::MakeFolders(Utf8FromPath(root / "a" / "b" / "file.txt")));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    EXPECT_FALSE(fs::exists(root / "a" / "b" / "file.txt"));
    // The last folder exists already: the last attempt fails.
    EXPECT_FALSE(TT::MakeFolders(Utf8FromPath(root / "a" / "b")));
    // Only c is missing here: parents that exist already don't make the call fail, since the
    // result is that of the last folder.
    EXPECT_TRUE(TT::MakeFolders(Utf8FromPath(root / "a" / "b" / "c")));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    EXPECT_TRUE(TT::MakeFolders(Utf8FromPath(root / PathFromUtf8("データ") / PathFromUtf8("測定"))));
    EXPECT_TRUE(fs::is_directory(root / PathFromUtf8("データ") / PathFromUtf8("測定")));
    EXPECT_TRUE(TT::MakeFolders("no-separator"));
    fs::remove_all(root);
}
