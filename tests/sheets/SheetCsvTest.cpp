/*
 * Checks how sheet lists turn into CSV files, CSV text for a sink, and tab-separated text for the
 * clipboard. A list is first rebuilt from a measurement and then passed on together with that same
 * measurement. Expected files are compared byte for byte, which covers encoding, byte-order mark
 * and line ends. Refused, failed and cancelled exports must leave an existing file as it was and
 * nothing extra beside it. The trigger sheet differs from the other lists in that several shown
 * lines form one record.
 */
#include "model/Cp932.h"
#include "sheets/COutageList.h"
#include "sheets/CIntervalList.h"
#include "sheets/CTriggerList.h"
#include "sheets/SheetCsv.h"
#include "tests/common/TestFiles.h"
#include "tests/sheets/SheetFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Comma, double quote, line feed and carriage return cause quoting, and inner quotes are doubled:
// say "hi" becomes "say ""hi""". A tab or Japanese text doesn't, and an empty field stays empty
// rather than becoming a pair of quotes.
TEST(SheetCsv, FieldsAreQuotedOnlyWhenTheyNeedIt)
{
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"plain", "plain"},     {"", ""},
        {"a,b", "\"a,b\""},     {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nnext", "\"line\nnext\""}, {"cr\r", "\"cr\r\""},
        {"停電", "停電"},       {"tab\there", "tab\there"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    // Three fields give two separators, so the last empty field shows as a comma right before the
    // line end.
    EXPECT_EQ(CsvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

class SheetCsvFileTest : public ::testing::Test {
protected:
    // Two rows, of which the second is an outage, so the outage list has a single record.
    // BuildOutages() has to run before Rebuild(), which reads the outage rows it derives.
    void SetUp() override
    {
        m_dir = FreshTestFolder("kvz-sheet-csv");
        EnableChannels(m_measure, {1, 3});
        AddRow(m_measure, 0, 10);
        AddRow(m_measure, 15, 20, CInterval::kindOutage);
        m_measure.BuildOutages();
        m_outages.Rebuild(m_measure);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    CMeasure m_measure;
    COutageList m_outages;
};

TEST_F(SheetCsvFileTest, ShiftJisRoundTrip)
{
    // The file name is Japanese as well, so the path conversion is exercised along with the
    // content.
    const fs::path path = m_dir / PathFromUtf8("停電時データ.csv");
    std::string message;
    ASSERT_EQ(SaveSheetCsv(Utf8FromPath(path), m_outages, m_measure, CsvEncoding::cp932, message), CsvOutcome::written)
        << message;
    const std::string bytes = ReadFileBytes(path);
    // The outage row has base 20 and adds the channel index: CH1 is 20 + 0 and CH3 is 20 + 2.
    const std::string expected = "日時,状態,CH1,CH3\r\n2024/05/01 10:15:00,停電,20,22\r\n";
    EXPECT_EQ(bytes, *Cp932::FromUtf8(expected));
    EXPECT_EQ(Cp932::ToUtf8(bytes), expected);
    EXPECT_EQ(bytes.substr(0, 4), "\x93\xfa\x8e\x9e");  // 日時 in code page 932, no byte-order mark
}

TEST_F(SheetCsvFileTest, Utf8StartsWithAByteOrderMarkAndHasTheFullColumnNamesOfTheIntervalList)
{
    CIntervalList intervals;
    intervals.Rebuild(m_measure);
    const fs::path path = m_dir / "intervals.csv";
    std::string message;
    ASSERT_EQ(SaveSheetCsv(path.string(), intervals, m_measure, CsvEncoding::utf8, message), CsvOutcome::written)
        << message;
    // The first row has base 10, so CH1 gives 10, 9, 11 and CH3, at index 2, gives 12, 11, 13. The
    // outage row reads OFF although AddRow() stored numbers in it too.
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF日時,CH1 現在値,CH1 最小値,CH1 最大値,CH3 現在値,CH3 最小値,CH3 最大値\r\n"
                                   "2024/05/01 10:00:00,10,9,11,12,11,13\r\n"
                                   "2024/05/01 10:15:00,OFF,OFF,OFF,OFF,OFF,OFF\r\n");
}

// The content would be written as UTF-8, so the refusal comes from the name alone: Hangul has no
// Shift_JIS form.
TEST_F(SheetCsvFileTest, ANameWithoutAShiftJisFormIsRefusedAndNothingIsWritten)
{
    const fs::path path = m_dir / PathFromUtf8("데이터.csv");
    std::string message;
    EXPECT_EQ(SaveSheetCsv(Utf8FromPath(path), m_outages, m_measure, CsvEncoding::utf8, message),
              CsvOutcome::unrepresentable);
    EXPECT_NE(message.find("Shift_JIS"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

// A one-column list of given texts.
class TextList : public CSheetList {
public:
    // The rows are fixed here; Rebuild() ignores the measurement and just publishes their number.
    explicit TextList(std::vector<std::string> rows) : CSheetList(false), m_rows(std::move(rows)) {}
    void Rebuild(const CMeasure&) override
    {
        AddColumn("名", "名", 10, Align::left);
        SetRowCount(static_cast<int>(m_rows.size()));
    }
    // Indexes without a range check, so row must lie between 0 and RowCount() - 1.
    std::string CellText(const CMeasure&, int row, int) const override
    {
        return m_rows[static_cast<std::size_t>(row)];
    }

private:
    std::vector<std::string> m_rows;
};

TEST_F(SheetCsvFileTest, JapaneseChannelNamesSurviveShiftJis)
{
    // Full-width, half-width katakana, the NEC and IBM extension rows, a comma.
    TextList names({"動力盤①", "ch8 ﾃｽﾄ", "髙橋,第２", "～"});
    names.Rebuild(m_measure);
    const fs::path path = m_dir / "names.csv";
    std::string message;
    ASSERT_EQ(SaveSheetCsv(path.string(), names, m_measure, CsvEncoding::cp932, message), CsvOutcome::written)
        << message;
    EXPECT_EQ(Cp932::ToUtf8(ReadFileBytes(path)), "名\r\n動力盤①\r\nch8 ﾃｽﾄ\r\n\"髙橋,第２\"\r\n～\r\n");
}

TEST_F(SheetCsvFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const fs::path path = m_dir / "old.csv";
    WriteFileBytes(path, "old");
    // The first row can be encoded and the second can't, so the failure comes after part of the
    // output is already known to be good. An export that wrote straight into the target would have
    // destroyed "old" by then.
    TextList korean({"盤", "데이터"});
    korean.Rebuild(m_measure);
    std::string message;
    EXPECT_EQ(SaveSheetCsv(path.string(), korean, m_measure, CsvEncoding::cp932, message),
              CsvOutcome::unrepresentable);
    EXPECT_NE(message.find("UTF-8"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), "old");
    // One entry is old.csv itself; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    // The same list goes through as UTF-8, which shows that the encoding was the obstacle and that
    // a successful export replaces the old file.
    ASSERT_EQ(SaveSheetCsv(path.string(), korean, m_measure, CsvEncoding::utf8, message), CsvOutcome::written);
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF名\r\n盤\r\n데이터\r\n");
    // A missing parent folder is reported as a failure and not created.
    EXPECT_EQ(SaveSheetCsv((m_dir / "missing" / "x.csv").string(), korean, m_measure, CsvEncoding::utf8, message),
              CsvOutcome::failed);
    EXPECT_NE(message.find("出力できませんでした"), std::string::npos);
}

TEST_F(SheetCsvFileTest, CancelledExportLeavesNoFileAndAnyOldFileUntouched)
{
    // Long enough for the progress function to be called again after the first row; the calls come
    // 4096 rows apart.
    TextList many(std::vector<std::string>(10000, "行"));
    many.Rebuild(m_measure);
    std::vector<int> reported;
    // Returning false cancels. After the first call one entry is stored and 1 < 2 lets the export
    // go on; after the second, 2 < 2 is false and it stops at row 4096.
    const CsvProgress cancelSecond = [&reported](int done, int total) {
        EXPECT_EQ(total, 10000);
        reported.push_back(done);
        return reported.size() < 2;
    };
    std::string message;
    const fs::path fresh = m_dir / "fresh.csv";
    EXPECT_EQ(SaveSheetCsv(fresh.string(), many, m_measure, CsvEncoding::utf8, message, cancelSecond),
              CsvOutcome::cancelled);
    EXPECT_EQ(reported, (std::vector<int>{0, 4096}));
    EXPECT_FALSE(fs::exists(fresh));
    const fs::path old = m_dir / "old.csv";
    WriteFileBytes(old, "old");
    // Without clearing, the two old entries would make the very first call of the next export
    // cancel it.
    reported.clear();
    EXPECT_EQ(SaveSheetCsv(old.string(), many, m_measure, CsvEncoding::cp932, message, cancelSecond),
              CsvOutcome::cancelled);
    EXPECT_EQ(ReadFileBytes(old), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

// Lines end in a plain line feed here, not the CRLF of the files. A row past the end gives an
// empty string, without even the header.
TEST_F(SheetCsvFileTest, ClipboardRowIsTabSeparatedWithTheHeaderLine)
{
    EXPECT_EQ(SheetRecordTsv(m_outages, m_measure, 0), "日時\t状態\tCH1\tCH3\n2024/05/01 10:15:00\t停電\t20\t22\n");
    EXPECT_EQ(SheetRecordTsv(m_outages, m_measure, 1), "");
}

TEST_F(SheetCsvFileTest, ASinkGetsNoByteOrderMark)
{
    std::string written;
    // The sink may be called in several pieces, so the text is appended. The mark seen in UTF-8
    // files is absent here, which leaves it to the file export to add it.
    EXPECT_EQ(WriteSheetCsv(m_outages, m_measure, CsvEncoding::utf8, [&](std::string_view b) { written += b; }),
              CsvOutcome::written);
    EXPECT_EQ(written, "日時,状態,CH1,CH3\r\n2024/05/01 10:15:00,停電,20,22\r\n");
}

// The trigger sheet as a table: one record per group, in the order shown.
TEST(TriggerCsv, OneRecordPerGroupWithTimesValuesAndDetectingMarks)
{
    using Fields = std::vector<std::string>;
    // The numbers come from MakeTrigger(): 100 * channel + index for the detected value and 50
    // more for the maximum. In the merged group CH2 takes 201 from the first trigger and CH5 takes
    // 504 (500 + 4) from the second. CH7 detected nothing, so it shows 206 (200 + 6) from the
    // first trigger with no time and no mark. When the detecting channel 4 isn't enabled, its
    // values 400 and 401 still appear for CH1 and CH2, but no column gets a mark.
    const struct {
        const char* name;
        std::initializer_list<int> channels;
        std::initializer_list<CTrigger> triggers;
        Fields header;
        std::vector<Fields> records;
    } cases[] = {
        {"a normal group", {1, 2}, {MakeTrigger(1, 1, At(10, 0), At(10, 5))},
         {"検出時間", "検出OFF時間", "CH1 検出値", "CH1 最大値", "CH1 検出時刻", "CH1 検出",
          "CH2 検出値", "CH2 最大値", "CH2 検出時刻", "CH2 検出"},
         {{"2024/05/01 10:00:00", "2024/05/01 10:05:00", "100", "150", "10:00:00", "*", "101", "151", "", ""}}},
        {"a merged group of channels 2 and 5", {2, 5, 7},
         {MakeTrigger(1, 2, At(10, 0), At(10, 5)), MakeTrigger(2, 5, At(10, 1, 30), At(10, 5))},
         {"検出時間", "検出OFF時間", "CH2 検出値", "CH2 最大値", "CH2 検出時刻", "CH2 検出", "CH5 検出値",
          "CH5 最大値", "CH5 検出時刻", "CH5 検出", "CH7 検出値", "CH7 最大値", "CH7 検出時刻", "CH7 検出"},
         {{"2024/05/01 10:00:00", "2024/05/01 10:05:00", "201", "251", "10:00:00", "*", "504", "554", "10:01:30",
           "*", "206", "256", "", ""}}},
        {"an invalid recovery time", {1}, {MakeTrigger(1, 1, At(10, 0), CTimeEx::Invalid())},
         {"検出時間", "検出OFF時間", "CH1 検出値", "CH1 最大値", "CH1 検出時刻", "CH1 検出"},
         {{"2024/05/01 10:00:00", "", "100", "150", "10:00:00", "*"}}},
        {"a detecting channel that is not enabled", {1, 2}, {MakeTrigger(1, 4, At(10, 0), At(10, 5))},
         {"検出時間", "検出OFF時間", "CH1 検出値", "CH1 最大値", "CH1 検出時刻", "CH1 検出",
          "CH2 検出値", "CH2 最大値", "CH2 検出時刻", "CH2 検出"},
         {{"2024/05/01 10:00:00", "2024/05/01 10:05:00", "400", "450", "", "", "401", "451", "", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMeasure measure;
        EnableChannels(measure, c.channels);
        SetTriggers(measure, c.triggers);
        CTriggerList list;
        list.Rebuild(measure);
        EXPECT_EQ(list.RecordHeader(), c.header);
        // Fatal on purpose: with a wrong count the loop below could index past the end of
        // c.records.
        ASSERT_EQ(list.RecordCount(measure), static_cast<int>(c.records.size()));
        for (int r = 0; r < list.RecordCount(measure); ++r)
            EXPECT_EQ(list.Record(measure, r), c.records[static_cast<std::size_t>(r)]);
    }
}

TEST(TriggerCsv, CopyTakesTheWholeGroupOfAnyOfItsLines)
{
    CMeasure measure;
    EnableChannels(measure, {2, 5});
    // The first two triggers recover at the same time, 10:05, and so form one group; the third
    // stands alone.
    SetTriggers(measure, {MakeTrigger(1, 2, At(10, 0), At(10, 5)), MakeTrigger(2, 5, At(10, 1, 30), At(10, 5)),
                          MakeTrigger(3, 2, At(11, 0), At(11, 5))});
    CTriggerList list;
    list.Rebuild(measure);
    ASSERT_EQ(list.RowCount(), 5);  // a merged group of three lines, then a group of two
    const std::string header = "検出時間\t検出OFF時間\tCH2 検出値\tCH2 最大値\tCH2 検出時刻\tCH2 検出\t"
                               "CH5 検出値\tCH5 最大値\tCH5 検出時刻\tCH5 検出\n";
    const std::string merged = "2024/05/01 10:00:00\t2024/05/01 10:05:00\t201\t251\t10:00:00\t*\t504\t554\t10:01:30\t*\n";
    const std::string single = "2024/05/01 11:00:00\t2024/05/01 11:05:00\t201\t251\t11:00:00\t*\t204\t254\t\t\n";
    const std::string expected[] = {header + merged, header + merged, header + merged, header + single,
                                    header + single, ""};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(SheetRecordTsv(list, measure, row), expected[row]) << row;
}

}  // namespace
