/*
 * Runs small in-memory files through ReadRecordFile and checks what reaches the line callback,
 * what the parser stores in CMeasures, and whether the call reports an end of data. The text goes
 * from CxTxtFile through the parser, and a block appears in measures only after an end marker.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/RecordLineReader.h"

TEST(ReadRecordFile, StopsAtTheEndOfTheData)
{
    CxTxtFile file;
    // The header is shown as an empty line, CR LF and a lone CR both end a line, and the record
    // after EOF never reaches the callback.
    file.SetSource("; header\r\n1,FX,100,05\r\n\"2,FX,200,06\"\rEOF\r3,FX,300,07\r");
    CMeasures measures;
    CRecordParser parser(measures);
    std::vector<std::string> shown;
    EXPECT_TRUE(ReadRecordFile(file, parser, [&](std::string_view line) { shown.emplace_back(line); }));
    EXPECT_EQ(shown, (std::vector<std::string>{"", "1,FX,100,05", "2,FX,200,06", "EOF"}));
    ASSERT_EQ(measures.GetCount(), 1);
    EXPECT_EQ(measures.ShareAt(0)->m_intervals.GetCount(), 2);
}

TEST(ReadRecordFile, UnclosedBlockAtTheEndOfTheFileIsNotStored)
{
    CxTxtFile file;
    file.SetSource("1,FX,100,05\n");
    CMeasures measures;
    CRecordParser parser(measures);
    // Nothing closes the block, so the result is false and its one row stays out of measures.
    EXPECT_FALSE(ReadRecordFile(file, parser));
    EXPECT_EQ(measures.GetCount(), 0);
}

// A line too long to be a record is named by number and length, never
// parsed (its head would read as a record), and the data around it stands.
TEST(ReadRecordFile, ALineTooLongIsReportedAndSkipped)
{
    const std::string garbage = "2,FX,200,09" + std::string(CxTxtFile::kMaxLine, '7');
    CxTxtFile file;
    file.SetSource("1,FX,100,05\r\n" + garbage + "\r\n3,FX,300,06\r\n99998\r\nEOF\r\n");
    CMeasures measures;
    CRecordParser parser(measures);
    std::vector<std::string> shown;
    std::vector<std::string> skipped;
    EXPECT_TRUE(ReadRecordFile(
        file, parser, [&](std::string_view line) { shown.emplace_back(line); },
        [&](const std::string& text) { skipped.push_back(text); }));
    EXPECT_EQ(skipped, std::vector<std::string>{SkippedLineText(2, garbage.size())});
    EXPECT_EQ(skipped[0], "データ異常,2行目が長すぎます(" + std::to_string(garbage.size()) + "バイト)");
    EXPECT_EQ(shown, (std::vector<std::string>{"1,FX,100,05", "3,FX,300,06", "99998", "EOF"}));
    ASSERT_EQ(measures.GetCount(), 1);
    EXPECT_EQ(measures.ShareAt(0)->m_intervals.GetCount(), 2);
}
