#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "intake/RecordLineReader.h"

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr FileWith(const std::string& bytes)
{
    FilePtr file(std::tmpfile(), &std::fclose);
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    return file;
}

std::vector<std::string> LinesOf(const std::string& bytes, std::size_t chunkSize)
{
    FilePtr file = FileWith(bytes);
    CRecordLineReader reader(file.get(), chunkSize);
    std::vector<std::string> lines;
    char* text = nullptr;
    std::size_t size = 0;
    while (reader.NextLine(text, size))
        lines.emplace_back(text, size);
    return lines;
}

} // namespace

TEST(CRecordLineReader, EveryLineEndEndsALine)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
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
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
        for (const Case& c : cases)
            EXPECT_EQ(LinesOf(c.bytes, chunk), c.lines) << "chunk " << chunk;
    }
}

TEST(CRecordLineReader, LinesLongerThanTheBufferArriveWhole)
{
    const std::string longLine(5000, 'x');
    EXPECT_EQ(LinesOf(longLine + "\r\n" + "y\r", 64), (std::vector<std::string>{longLine, "y"}));
}

TEST(ReadRecordFile, StopsAtTheEndOfTheData)
{
    FilePtr file = FileWith("; header\r\n1,FX,100,05\r\n\"2,FX,200,06\"\rEOF\r3,FX,300,07\r");
    CMeasures measures;
    CRecordParser parser(measures);
    std::vector<std::string> shown;
    EXPECT_TRUE(ReadRecordFile(file.get(), parser, [&](std::string_view line) { shown.emplace_back(line); }));
    EXPECT_EQ(shown, (std::vector<std::string>{"", "1,FX,100,05", "2,FX,200,06", "EOF"}));
    ASSERT_EQ(measures.GetCount(), 1);
    EXPECT_EQ(measures.ShareAt(0)->m_intervals.GetCount(), 2);
}

TEST(ReadRecordFile, UnclosedBlockAtTheEndOfTheFileIsNotStored)
{
    FilePtr file = FileWith("1,FX,100,05\n");
    CMeasures measures;
    CRecordParser parser(measures);
    EXPECT_FALSE(ReadRecordFile(file.get(), parser));
    EXPECT_EQ(measures.GetCount(), 0);
}
