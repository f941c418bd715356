/*
 * Checks the compare and trend commands of kvztool, and the CSV written by CStatsTable, against
 * one small store whose figures can be worked out by hand. The suite set-up builds a place with
 * two recordings, writes it as a data file and imports that into the store with the tool itself,
 * so the tests also lean on import working. The tests read the shared store and leave it
 * unchanged, which keeps them independent of their order.
 */
#include "compare/CStatsTable.h"
#include "model/DAT_measure.h"
#include "store/CStoreFile.h"
#include "tests/common/TestFiles.h"
#include "tests/common/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A place measured twice: before (CH1 and CH3) and after a repair (CH1 only),
// the second recording running over midnight.
class HistoryCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = FreshTestFolder("kvz_history");
        store = (dir / "KVZ.DAT").string();
        const std::string data = (dir / "place.DAT").string();
        CMeasures place;
        place.m_strName = "第１変電室";
        // CH1's present values average (10 + 30 + 20) / 3 = 20, and its maximum of 2000 lies in
        // the second row, at 09:30. CH3 doubles these to 40 and 4000.
        AddRecording(place, CTimeEx(2024, 5, 1, 9, 0, 0), {1, 3}, {{10, 12}, {30, 2000}, {20, 30}});
        // The rows fall at 23:00, 23:30 and 00:00, so the third belongs to 2024/11/03.
        AddRecording(place, CTimeEx(2024, 11, 2, 23, 0, 0), {1}, {{4, 5}, {6, 6}, {8, 9}});
        ASSERT_TRUE(DataFileSerialize(data, place, true));
        ASSERT_EQ(RunTool({"import", store, data, "--customer", "東工場"}).status, 0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    // Rows of (present, maximum) every 30 minutes from the start; CH3 reads twice CH1.
    static void AddRecording(CMeasures& place, const CTimeEx& start, std::initializer_list<int> channels,
                             std::initializer_list<std::pair<double, double>> rows)
    {
        CMeasure& m = place.ElementAt(place.FindOrAdd(start));
        // Channel numbers start at 1, array indexes at 0. These flags alone mark the channels in
        // use, because the rows below fill in all eight.
        for (int ch : channels)
            m.m_bChUse[ch - 1] = 1;
        int k = 0;
        for (const auto& [cur, max] : rows) {
            CInterval row;
            // The value of k before the increment counts, so the first row falls exactly on the
            // start.
            row.m_tm = start + CTimeSpanEx::FromSeconds(1800 * k++);
            for (int ch = 0; ch < 8; ++ch) {
                // Index 2 is CH3. The minimum equals the present value, so the expected minimum of
                // a day is the smallest first number among its rows.
                row.m_dCur[ch] = row.m_dMin[ch] = cur * (ch == 2 ? 2 : 1);
                row.m_dMax[ch] = max * (ch == 2 ? 2 : 1);
            }
            m.m_intervals.Put(row);
        }
        // This gives CH1 its trigger count of 1 in each recording, while CH3 stays at 0.
        CTrigger t;
        t.m_nChOccur = 1;
        t.m_tmOccur = start;
        m.m_triggers.Add(t);
    }

    static inline std::filesystem::path dir;
    static inline std::string store;
};

} // namespace

// CH3's 4000 is reported as the string OVER, while CH1's 2000 is still a number; the "over" count
// is a separate figure and stays 0 for both. The second recording's mean is (4 + 6 + 8) / 3 = 6.
TEST_F(HistoryCommands, CompareListsEveryRecordingWithItsFigures)
{
    const ToolRun run = RunTool({"compare", store, "--customer", "東工場", "--name", "第１変電室", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              R"({"result":"ok","recordings":[)"
              R"({"start":"2024/05/01 09:00:00","channels":[)"
              R"({"ch":1,"max":2000.0,"maxAt":"2024/05/01 09:30:00","mean":20.0,"over":0,"outages":0,"triggers":1},)"
              R"({"ch":3,"max":"OVER","maxAt":"2024/05/01 09:30:00","mean":40.0,"over":0,"outages":0,"triggers":0}]},)"
              R"({"start":"2024/11/02 23:00:00","channels":[)"
              R"({"ch":1,"max":9.0,"maxAt":"2024/11/03 00:00:00","mean":6.0,"over":0,"outages":0,"triggers":1}]}]})"
              "\n");
}

// Asking for CH3 alone leaves out the second recording, where that channel was not in use.
TEST_F(HistoryCommands, CompareCsvAndChosenChannels)
{
    const ToolRun run = RunTool({"compare", store, "--customer", "東工場", "--name", "第１変電室", "--channels", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "開始日時,CH,最大値,最大値の日時,平均値,OVER,停電,トリガー\r\n"
                       "2024/05/01 09:00:00,3,OVER,2024/05/01 09:30:00,40.00,0,0,0\r\n");
}

// The statistics table's CSV file holds kvztool's bytes (after the byte-order
// mark of a UTF-8 file), for every channel and for a choice of channels.
TEST_F(HistoryCommands, StatisticsTableCsvIsKvztoolsCsv)
{
    CStoreData data;
    ASSERT_TRUE(CStoreFile::Load(store, data));
    CRecordingStatsCache statsCache;
    CStatsTable table(data, statsCache);
    // Without --channels the tool must match a table given all eight channels. The second case
    // puts 3 before 1 on both sides, so a difference in how the order is treated would show.
    const struct {
        std::vector<int> channels;
        std::vector<std::string> option;
        CsvEncoding encoding;
        const char* name;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8}, {"--encoding", "cp932"}, CsvEncoding::cp932, "all.csv"},
        {{3, 1}, {"--channels", "3,1"}, CsvEncoding::utf8, "chosen.csv"},
    };
    for (const auto& c : cases) {
        table.SetPlace("東工場", "第１変電室", c.channels);
        std::vector<std::string> args{"compare", store, "--customer", "東工場", "--name", "第１変電室"};
        args.insert(args.end(), c.option.begin(), c.option.end());
        const ToolRun run = RunTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::filesystem::path file = dir / c.name;
        ASSERT_TRUE(table.ExportCsvTo(QString::fromStdString(file.string()), c.encoding));
        // The tool's output carries no mark, so the mark is added to the expected bytes for the
        // UTF-8 file only.
        const std::string bom = c.encoding == CsvEncoding::utf8 ? std::string(kUtf8ByteOrderMark) : std::string();
        EXPECT_EQ(ReadFileBytes(file), bom + run.out) << c.name;
    }
}

// Days without rows get no line. On 2024/11/02 the mean is (4 + 6) / 2 = 5; the midnight row
// stands alone on the next day.
TEST_F(HistoryCommands, TrendGivesOneLinePerDayWithValues)
{
    const ToolRun json = RunTool({"trend", store, "--customer", "東工場", "--name", "第１変電室", "--channel", "1", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, R"({"result":"ok","days":[)"
                        R"({"date":"2024/05/01","min":10.0,"max":2000.0,"mean":20.0},)"
                        R"({"date":"2024/11/02","min":4.0,"max":6.0,"mean":5.0},)"
                        R"({"date":"2024/11/03","min":8.0,"max":9.0,"mean":8.0}]})"
                        "\n");
    // Only the May recording uses CH3. Its maximum is printed here as 4000.00, where compare
    // writes OVER.
    const ToolRun csv = RunTool({"trend", store, "--customer", "東工場", "--name", "第１変電室", "--channel", "3"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "date,min,max,mean\r\n2024/05/01,20.00,4000.00,40.00\r\n");
}

TEST_F(HistoryCommands, UsageAndDataErrors)
{
    // Status 2 answers a malformed call: a missing option, channel 9, a repeated channel, or two
    // channels for trend. Status 1 answers a well-formed call whose customer or measurement name
    // is not in the store.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"compare", store, "--customer", "東工場"}, 2, "usage: kvztool compare"},
        {{"compare", store, "--customer", "東工場", "--name", "第１変電室", "--channels", "1,9"}, 2, "usage"},
        {{"compare", store, "--customer", "東工場", "--name", "第１変電室", "--channels", "1,1"}, 2, "usage"},
        {{"trend", store, "--customer", "東工場", "--name", "第１変電室"}, 2, "usage: kvztool trend"},
        {{"trend", store, "--customer", "東工場", "--name", "第１変電室", "--channel", "1,2"}, 2, "usage"},
        {{"compare", store, "--customer", "西工場", "--name", "第１変電室"}, 1, "no customer 西工場"},
        {{"trend", store, "--customer", "東工場", "--name", "第２", "--channel", "1"}, 1, "no measurement name 第２"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}
