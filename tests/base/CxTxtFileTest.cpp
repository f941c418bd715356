#include "support/CxTxtFile.h"
#include "support/Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ReadAllLines(CxTxtFile& file)
{
    std::vector<std::string> lines;
    while (const std::string* line = file.ReadLine())
        lines.push_back(*line);
    return lines;
}

}  // namespace

TEST(CxTxtFile, LinesComeWithoutTheirEnds)
{
    CxTxtFile file;
    file.SetSource("a,1\r\nb,2\n\r\n\nlast\rpart");
    EXPECT_EQ(ReadAllLines(file), (std::vector<std::string>{"a,1", "b,2", "", "", "last", "part"}));
    EXPECT_EQ(file.GetLineNo(), 6);
    EXPECT_EQ(file.ReadLine(), nullptr);
}

TEST(CxTxtFile, ReadsAFileAcrossBufferBoundaries)
{
    const fs::path dir = fs::temp_directory_path() / ("kvz_txt_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string longLine(100000, 'x');
    {
        std::ofstream out(dir / "data.txt", std::ios::binary);
        out << "\x8e\xf9\x97\x76\r\n" << longLine << "\r\nend\r\n";
        // A CR LF split by the reader's 64 KiB chunks.
        out << std::string(65536 * 2 - 100018, 'y') << "\r\nz\r";
    }
    const fs::path oldCwd = fs::current_path();
    fs::current_path(dir);
    CxTxtFile file;
    file.SetPath("data.txt");
    fs::current_path(oldCwd);
    EXPECT_EQ(file.GetPath(), (dir / "data.txt").string());
    ASSERT_EQ(file.Open(), 0);
    const auto lines = ReadAllLines(file);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "\x8e\xf9\x97\x76");
    EXPECT_TRUE(lines[1] == longLine);
    EXPECT_EQ(lines[2], "end");
    EXPECT_EQ(lines[3].size(), 65536u * 2 - 100018);
    EXPECT_EQ(lines[4], "z");
    EXPECT_EQ(file.GetLineNo(), 5);
    fs::remove_all(dir);
}

TEST(CxTxtFile, MissingFileDoesNotOpen)
{
    CxTxtFile file;
    file.SetPath("/nonexistent-folder-kvz/data.txt");
    EXPECT_EQ(file.Open(), -1);
    EXPECT_EQ(file.ReadLine(), nullptr);
}

// The file's bytes as they are: no line-end translation and no end of file
// at a Ctrl-Z (0x1A), which Windows' text mode would make of them; the name
// is Japanese.
TEST(CxTxtFile, ReadsTheBytesOfAJapaneseNamedFileUntranslated)
{
    const fs::path dir = fs::temp_directory_path() / ("kvz_txt_bytes_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string name = Utf8FromPath(dir / PathFromUtf8("記録データ.txt"));
    std::ofstream(PathFromUtf8(name), std::ios::binary) << "1,FX\x1a,2\r\n\r\n3,FL\n\x1a";
    CxTxtFile file;
    file.SetPath(name);
    EXPECT_EQ(file.GetPath(), name);
    ASSERT_EQ(file.Open(), 0);
    EXPECT_EQ(ReadAllLines(file), (std::vector<std::string>{"1,FX\x1a,2", "", "3,FL", "\x1a"}));
    fs::remove_all(dir);
}
