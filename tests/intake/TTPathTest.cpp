#include "intake/TTPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

TEST(TTPath, FolderPartDropsAFileName)
{
    EXPECT_EQ(TT::TTPath("/a/b/file.txt").FolderPart(), "/a/b");
    EXPECT_EQ(TT::TTPath("/a/b").FolderPart(), "/a/b");
    EXPECT_EQ(TT::TTPath("name").FolderPart(), "name");
}

TEST(TTPath, MakeFoldersCreatesEveryFolderAlongThePath)
{
    const fs::path root = fs::temp_directory_path() / ("kvz_mkdir_" + std::to_string(::getpid()));
    fs::remove_all(root);
    EXPECT_TRUE(TT::MakeFolders((root / "a" / "b" / "file.txt").string()));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    EXPECT_FALSE(fs::exists(root / "a" / "b" / "file.txt"));
    // The last folder exists already: the last attempt fails.
    EXPECT_FALSE(TT::MakeFolders((root / "a" / "b").string()));
    EXPECT_TRUE(TT::MakeFolders((root / "a" / "b" / "c").string()));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    EXPECT_TRUE(TT::MakeFolders("no-separator"));
    fs::remove_all(root);
}
