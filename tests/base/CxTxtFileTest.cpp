/*
 * Feeds byte strings to the line reader, from memory and from files on disk, and compares the
 * lines it hands out with the expected ones. The helpers drain a reader until ReadLine returns
 * null; the tests then look at line ends, the length limit, line numbers, path handling and bytes
 * that must pass unchanged. Tests that write a file make a folder with the process id in its name
 * under the temporary folder and remove it at the end.
 */
#include "base/CxTxtFile.h"
#include "base/Utf8Path.h"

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
    // Null alone ends the loop: an empty line comes as a pointer to an empty string and is kept.
    while (const std::string* line = file.ReadLine())
        lines.push_back(*line);
    return lines;
}

// A line as the reader hands it out: its text, or "skipped N" for a line
// too long to hold.
std::vector<std::string> ReadAllLinesOrSkips(CxTxtFile& file)
{
    std::vector<std::string> lines;
    while (const std::string* line = file.ReadLine()) {
        // The text of a skipped line is empty, so its length can only come from GetLineLength.
        lines.push_back(file.IsLineSkipped() ? "skipped " + std::to_string(file.GetLineLength()) : *line);
        if (!file.IsLineSkipped()) {
            EXPECT_EQ(file.GetLineLength(), line->size());
        }
    }
    return lines;
}

std::vector<std::string> ReadFromFile(const fs::path& dir, const std::string& bytes)
{
    const fs::path path = dir / "lines.txt";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    CxTxtFile file;
    file.SetPath(path.string());
    EXPECT_EQ(file.Open(), 0);
    return ReadAllLinesOrSkips(file);
}

std::vector<std::string> ReadFromText(const std::string& bytes)
{
    CxTxtFile file;
    file.SetSource(bytes);
    return ReadAllLinesOrSkips(file);
}

}  // namespace

TEST(CxTxtFile, EveryLineEndEndsALine)
{
    // CR LF counts as one end, a lone CR or LF as one each: "a\n\r\nb\r" ends "a" at the LF, an
    // empty line at the CR LF and "b" at the CR. An end that closes the input starts no further
    // line, and empty input gives no line at all.
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r\nb\r", {"a", "", "b"}},
        {"last line without end", {"last line without end"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        CxTxtFile file;
        file.SetSource(c.bytes);
        EXPECT_EQ(ReadAllLines(file), c.lines) << c.bytes;
    }
}

// A line longer than the limit is skipped up to its end, wherever the
// reader's 64 KiB reads cut it, and counted; the lines after it come whole.
TEST(CxTxtFile, ALineBeyondTheLimitIsSkippedAndReadingGoesOn)
{
    constexpr size_t max = CxTxtFile::kMaxLine;
    const std::string atLimit(max, 'a');
    const std::string over(max + 1, 'b');
    const std::string huge(3 * max + 17, 'c');
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"at the limit", "x\r\n" + atLimit + "\r\ny", {"x", atLimit, "y"}},
        {"one byte over", "x\n" + over + "\ny\n", {"x", "skipped " + std::to_string(max + 1), "y"}},
        {"many reads long, CR LF", huge + "\r\ny\r\n", {"skipped " + std::to_string(huge.size()), "y"}},
        {"many reads long, lone CR", "x\r" + huge + "\rz", {"x", "skipped " + std::to_string(huge.size()), "z"}},
        {"last, without an end", "x\n" + huge, {"x", "skipped " + std::to_string(huge.size())}},
        {"two in a row", over + "\n" + huge + "\n", {"skipped " + std::to_string(over.size()),
                                                     "skipped " + std::to_string(huge.size())}},
        // The CR ends a read and its LF starts the next (chunks of 64 KiB).
        {"CR LF across a read", std::string(2 * 65536 - 1, 'd') + "\r\ne",
         {"skipped " + std::to_string(2 * 65536 - 1), "e"}},
    };
    const fs::path dir = fs::temp_directory_path() / ("kvz_txt_long_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print the huge lines; the
        // trace names the case instead.
        EXPECT_TRUE(ReadFromText(c.bytes) == c.lines);
        EXPECT_TRUE(ReadFromFile(dir, c.bytes) == c.lines);
    }
    fs::remove_all(dir);
}

TEST(CxTxtFile, ASkippedLineKeepsItsNumber)
{
    CxTxtFile file;
    file.SetSource("1\n" + std::string(CxTxtFile::kMaxLine + 5, 'x') + "\n3\n");
    ASSERT_NE(file.ReadLine(), nullptr);
    EXPECT_FALSE(file.IsLineSkipped());
    // A skipped line must not look like the end of input, so it is a non-null pointer to an empty
    // string. Only IsLineSkipped tells it from a blank line, and the next ReadLine resets that
    // flag.
    const std::string* skipped = file.ReadLine();
    ASSERT_NE(skipped, nullptr);
    EXPECT_TRUE(skipped->empty());
    EXPECT_TRUE(file.IsLineSkipped());
    EXPECT_EQ(file.GetLineNo(), 2);
    EXPECT_EQ(file.GetLineLength(), CxTxtFile::kMaxLine + 5);
    EXPECT_EQ(*file.ReadLine(), "3");
    EXPECT_FALSE(file.IsLineSkipped());
    EXPECT_EQ(file.GetLineNo(), 3);
}

TEST(CxTxtFile, LinesComeWithoutTheirEnds)
{
    CxTxtFile file;
    file.SetSource("a,1\r\nb,2\n\r\n\nlast\rpart");
    EXPECT_EQ(ReadAllLines(file), (std::vector<std::string>{"a,1", "b,2", "", "", "last", "part"}));
    // The read that returned null at the end did not raise the number: it stays at the sixth line,
    // "part".
    EXPECT_EQ(file.GetLineNo(), 6);
    EXPECT_EQ(file.ReadLine(), nullptr);
}

TEST(CxTxtFile, ReadsAFileAcrossBufferBoundaries)
{
    const fs::path dir = fs::temp_directory_path() / ("kvz_txt_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The longest line handed out whole, across the first 64 KiB read.
    const std::string longLine(CxTxtFile::kMaxLine, 'x');
    // What precedes the y's: four bytes with CR LF (6), the long line with its CR LF (+ 2), and
    // "end" with its CR LF (5).
    const size_t beforeY = 6 + longLine.size() + 2 + 5;
    // Ends the y's at offset 131070, so their CR is the last byte of the second 65536-byte read
    // and the LF the first of the third. The count must stay within kMaxLine, or the line would be
    // skipped.
    const size_t yCount = 65536 * 2 - 1 - beforeY;
    {
        std::ofstream out(dir / "data.txt", std::ios::binary);
        out << "\x8e\xf9\x97\x76\r\n" << longLine << "\r\nend\r\n";
        // A CR LF split by the reader's 64 KiB reads: the CR ends the second.
        out << std::string(yCount, 'y') << "\r\nz\r";
    }
    const fs::path oldCwd = fs::current_path();
    // A relative name is resolved when SetPath is called: the old folder is current again before
    // Open, which must still find the file.
    fs::current_path(dir);
    CxTxtFile file;
    file.SetPath("data.txt");
    fs::current_path(oldCwd);
    EXPECT_EQ(file.GetPath(), (dir / "data.txt").string());
    ASSERT_EQ(file.Open(), 0);
    const auto lines = ReadAllLines(file);
    // The lone CR after "z" ends that line and adds no empty sixth one.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "\x8e\xf9\x97\x76");
    EXPECT_TRUE(lines[1] == longLine);
    EXPECT_EQ(lines[2], "end");
    EXPECT_EQ(lines[3].size(), yCount);
    EXPECT_EQ(lines[4], "z");
    EXPECT_EQ(file.GetLineNo(), 5);
    fs::remove_all(dir);
}

TEST(CxTxtFile, MissingFileDoesNotOpen)
{
    CxTxtFile file;
    file.SetPath("/nonexistent-folder-kvz/data.txt");
    EXPECT_EQ(file.Open(), -1);
    // A reader whose Open failed behaves like one at the end of its input.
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
    // The last line is a single 0x1A without a line end, and it must still be handed out.
    std::ofstream(PathFromUtf8(name), std::ios::binary) << "1,FX\x1a,2\r\n\r\n3,FL\n\x1a";
    CxTxtFile file;
    file.SetPath(name);
    EXPECT_EQ(file.GetPath(), name);
    ASSERT_EQ(file.Open(), 0);
    EXPECT_EQ(ReadAllLines(file), (std::vector<std::string>{"1,FX\x1a,2", "", "3,FL", "\x1a"}));
    fs::remove_all(dir);
}
