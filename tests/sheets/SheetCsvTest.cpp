#include "model/Cp932.h"
#include "sheets/COutageList.h"
#include "sheets/CIntervalList.h"
#include "sheets/SheetCsv.h"
#include "tests/common/TestFiles.h"
#include "tests/sheets/SheetFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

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
    EXPECT_EQ(CsvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

class SheetCsvFileTest : public ::testing::Test {
protected:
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
    const fs::path path = m_dir / "停電時データ.csv";
    std::string message;
    ASSERT_TRUE(SaveSheetCsv(path.string(), m_outages, m_measure, CsvEncoding::cp932, message)) << message;
    const std::string bytes = ReadFileBytes(path);
    const std::string expected = "日時,状態,CH1,CH3\r\n2024/05/01 10:15:00,停電,20,22\r\n";
    EXPECT_EQ(bytes, *Cp932::FromUtf8(expected));
    EXPECT_EQ(Cp932::ToUtf8(bytes), expected);
    EXPECT_EQ(bytes.substr(0, 4), "\x93\xfa\x8e\x9e");  // 日時 in code page 932, no byte-order mark
}

TEST_F(SheetCsvFileTest, Utf8HasTheFullColumnNamesOfTheIntervalList)
{
    CIntervalList intervals;
    intervals.Rebuild(m_measure);
    const fs::path path = m_dir / "intervals.csv";
    std::string message;
    ASSERT_TRUE(SaveSheetCsv(path.string(), intervals, m_measure, CsvEncoding::utf8, message)) << message;
    EXPECT_EQ(ReadFileBytes(path), "日時,CH1 現在値,CH1 最小値,CH1 最大値,CH3 現在値,CH3 最小値,CH3 最大値\r\n"
                                   "2024/05/01 10:00:00,10,9,11,12,11,13\r\n"
                                   "2024/05/01 10:15:00,OFF,OFF,OFF,OFF,OFF,OFF\r\n");
}

TEST_F(SheetCsvFileTest, ANameWithoutAShiftJisFormIsRefusedAndNothingIsWritten)
{
    const fs::path path = m_dir / "데이터.csv";
    std::string message;
    EXPECT_FALSE(SaveSheetCsv(path.string(), m_outages, m_measure, CsvEncoding::utf8, message));
    EXPECT_NE(message.find("Shift_JIS"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

// A one-column list of given texts.
class TextList : public CSheetList {
public:
    explicit TextList(std::vector<std::string> rows) : CSheetList(false), m_rows(std::move(rows)) {}
    void Rebuild(const CMeasure&) override
    {
        AddColumn("名", "名", 10, Align::left);
        SetRowCount(static_cast<int>(m_rows.size()));
    }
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
    ASSERT_TRUE(SaveSheetCsv(path.string(), names, m_measure, CsvEncoding::cp932, message)) << message;
    EXPECT_EQ(Cp932::ToUtf8(ReadFileBytes(path)), "名\r\n動力盤①\r\nch8 ﾃｽﾄ\r\n\"髙橋,第２\"\r\n～\r\n");
}

TEST_F(SheetCsvFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const fs::path path = m_dir / "old.csv";
    WriteFileBytes(path, "old");
    TextList korean({"盤", "데이터"});
    korean.Rebuild(m_measure);
    std::string message;
    EXPECT_FALSE(SaveSheetCsv(path.string(), korean, m_measure, CsvEncoding::cp932, message));
    EXPECT_NE(message.find("UTF-8"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    ASSERT_TRUE(SaveSheetCsv(path.string(), korean, m_measure, CsvEncoding::utf8, message));
    EXPECT_EQ(ReadFileBytes(path), "名\r\n盤\r\n데이터\r\n");
    EXPECT_FALSE(SaveSheetCsv((m_dir / "missing" / "x.csv").string(), korean, m_measure, CsvEncoding::utf8, message));
    EXPECT_NE(message.find("出力できませんでした"), std::string::npos);
}

TEST_F(SheetCsvFileTest, ClipboardRowIsTabSeparatedWithTheHeaderLine)
{
    EXPECT_EQ(SheetRowTsv(m_outages, m_measure, 0), "日時\t状態\tCH1\tCH3\n2024/05/01 10:15:00\t停電\t20\t22\n");
}

}  // namespace
