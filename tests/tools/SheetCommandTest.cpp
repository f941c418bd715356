/*
 * Runs the sheet command on the sample, once as a data file and once filed in a store, and checks
 * its JSON and CSV output for the interval, outage and trigger kinds. The samples are written once
 * for the suite, and Sheet puts the command name and the file in front of a test's options. The
 * expected row and group counts come from the sample's first measurement, so they change if the
 * sample does.
 */
#include "model/Cp932.h"
#include "tests/common/TestFiles.h"
#include "tests/common/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {


// The sample recorder file as a data file "測定" (channel 1 named 盤１) and
// filed in a store under the customer "Kanto".
class SheetCommandTest : public SampleFilesTest {
protected:
    static void SetUpTestSuite() { WriteSamples("kvz_sheet_cmd"); }

    static ToolRun Sheet(std::vector<std::string> options, const std::string& file = data)
    {
        options.insert(options.begin(), {"sheet", file});
        return RunTool(options);
    }
};

TEST_F(SheetCommandTest, JsonOfEachKind)
{
    const struct {
        const char* kind;
        std::size_t rows;
        std::vector<std::string> firstColumns;
        std::vector<std::string> summaryKeys;
    } cases[] = {
        {"interval", 14, {"日時", "現在値", "1\n最小値", "最大値"}, {"measurement", "settings", "names1", "names2", "max1", "max2"}},
        {"outage", 2, {"日時", "状態", "CH1", "CH2"}, {"measurement", "settings", "names1", "names2", "max1", "max2"}},
        {"trigger", 3, {"検出時間", "検出OFF時間", "", "CH1"}, {"measurement", "names1", "names2", "settings1", "settings2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const ToolRun run = Sheet({"--kind", c.kind, "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::ordered_json json = run.Json();
        EXPECT_EQ(json["result"], "ok");
        // The cells of a row have no names of their own, so a row must be exactly as wide as the
        // list of columns for the two to match up.
        EXPECT_EQ(json["rows"].size(), c.rows);
        for (const auto& row : json["rows"])
            EXPECT_EQ(row.size(), json["columns"].size());
        // Four headings are enough to tell the kinds apart. For intervals the channel number
        // stands above the middle of its three headings, joined to it by a line feed.
        EXPECT_EQ(std::vector<std::string>(json["columns"].begin(), json["columns"].begin() + 4), c.firstColumns);
        std::vector<std::string> keys;
        for (const auto& [key, value] : json["summary"].items())
            keys.push_back(key);
        EXPECT_EQ(keys, c.summaryKeys);
        // A data file has no customer, so nothing stands before the first ：, while the same
        // measurement read from the store begins with Kanto.
        EXPECT_EQ(json["summary"]["measurement"], "：測定：2014年 8月17日 00時00分");
        EXPECT_TRUE(json["summary"]["names1"].get<std::string>().starts_with("CH1:盤１" + std::string(16, ' ')));
    }
    // Eight cells are the time, the state and six channels; the CSV test shows that these are CH1
    // to CH4, CH7 and CH8.
    const nlohmann::ordered_json outages = Sheet({"--kind", "outage", "--json"}).Json();
    EXPECT_EQ(outages["rows"][0], (std::vector<std::string>{"2014/08/17 01:51:40", "停電", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(SheetCommandTest, StoreFileByCustomerAndNameIgnoringAsciiCase)
{
    // KANTO finds the customer filed as Kanto, and the heading keeps the spelling of the store.
    const ToolRun fromStore = Sheet({"--customer", "KANTO", "--name", "測定", "--kind", "trigger", "--json"}, store);
    ASSERT_EQ(fromStore.status, 0) << fromStore.err;
    const nlohmann::ordered_json json = fromStore.Json();
    EXPECT_EQ(json["summary"]["measurement"], "Kanto：測定：2014年 8月17日 00時00分");
    // A data file takes --customer without complaint and ignores it, so the rows must equal those
    // from the store.
    nlohmann::ordered_json fromData = Sheet({"--kind", "trigger", "--json", "--customer", "ignored"}).Json();
    EXPECT_EQ(json["rows"], fromData["rows"]);
}

TEST_F(SheetCommandTest, MeasureCountsInStartOrderAndOrderPicksTheGrouping)
{
    // Without --measure the first measurement is taken, so the two headings must differ.
    const nlohmann::ordered_json second = Sheet({"--kind", "interval", "--json", "--measure", "2"}).Json();
    EXPECT_NE(second["summary"]["measurement"], Sheet({"--kind", "interval", "--json"}).Json()["summary"]["measurement"]);
    // The first measurement's two triggers that recover together are one group in
    // the standard order and two in the others.
    const std::size_t rows[] = {3, 4, 4};
    // The JSON has two rows more than there are groups: 1 + 2 = 3 in the standard order and 2 + 2
    // = 4 in the others. The CSV has one heading line instead.
    for (int order = 0; order < 3; ++order) {
        const nlohmann::ordered_json json = Sheet({"--kind", "trigger", "--json", "--order", std::to_string(order)}).Json();
        EXPECT_EQ(json["rows"].size(), rows[order]) << order;
    }
}

TEST_F(SheetCommandTest, CsvInEitherEncoding)
{
    const ToolRun utf8 = Sheet({"--kind", "outage"});
    ASSERT_EQ(utf8.status, 0);
    const std::string expected = "日時,状態,CH1,CH2,CH3,CH4,CH7,CH8\r\n"
                                 "2014/08/17 01:51:40,停電,0,0,0,0,0,0\r\n"
                                 "2014/08/17 01:56:40,復電,4,9,7,4,0,7\r\n";
    EXPECT_EQ(utf8.out, expected);
    const ToolRun cp932 = Sheet({"--kind", "outage", "--encoding", "cp932"});
    // Both runs must give the same text, so the CP932 bytes are compared with the converted UTF-8
    // text, line ends included.
    EXPECT_EQ(cp932.out, *Cp932::FromUtf8(expected));
}

// One line per group, in the order asked for; standard output has no byte-order mark.
TEST_F(SheetCommandTest, TriggerCsvHasOneLinePerGroup)
{
    // The first measurement's two triggers that recover together: one merged
    // group in the standard order, two groups in the others.
    const std::size_t groups[] = {1, 2, 2};
    for (int order = 0; order < 3; ++order) {
        const ToolRun run = Sheet({"--kind", "trigger", "--order", std::to_string(order)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.starts_with("検出時間,検出OFF時間,CH1 検出値,CH1 最大値,CH1 検出時刻,CH1 検出,CH2 検出値,"));
        std::size_t lines = 0;
        // Each search resumes at + 2, just past the pair found. Counting pairs means that the last
        // line must end in CR LF too: one heading and one group make 2 lines.
        for (std::size_t at = run.out.find("\r\n"); at != std::string::npos; at = run.out.find("\r\n", at + 2))
            ++lines;
        EXPECT_EQ(lines, 1 + groups[order]) << order;
    }
}

TEST_F(SheetCommandTest, FailuresAndUsage)
{
    // Two kinds of unreadable input: a data file cut off at half its length, and a short text that
    // was never a data file.
    const fs::path damaged = dir / "damaged.DAT";
    const std::string bytes = ReadFileBytes(data);
    WriteFileBytes(damaged, bytes.substr(0, bytes.size() / 2));
    const fs::path foreign = dir / "foreign.txt";
    WriteFileBytes(foreign, "hello");
    // Status 1 means a well-formed request that the data cannot meet, status 2 a request that is
    // wrong in itself. So measurement 4 of a sample with three gives 1, but measurement 0 gives 2,
    // as does a store without a customer and name.
    const struct {
        std::vector<std::string> options;
        std::string file;
        int status;
    } cases[] = {
        {{"--kind", "interval", "--json", "--measure", "4"}, data, 1},
        {{"--kind", "interval", "--json", "--customer", "nobody", "--name", "測定"}, store, 1},
        {{"--kind", "interval", "--json", "--customer", "Kanto", "--name", "none"}, store, 1},
        {{"--kind", "interval", "--json"}, damaged.string(), 1},
        {{"--kind", "interval", "--json"}, foreign.string(), 1},
        {{"--kind", "interval"}, store, 2},
        {{"--kind", "table"}, data, 2},
        {{}, data, 2},
        {{"--kind", "trigger", "--order", "3"}, data, 2},
        {{"--kind", "interval", "--encoding", "latin1"}, data, 2},
        {{"--kind", "interval", "--measure", "0"}, data, 2},
        {{"--kind", "interval", "--bogus"}, data, 2},
    };
    for (const auto& c : cases) {
        const ToolRun run = Sheet(c.options, c.file);
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_FALSE(run.err.empty());
        // With --json a data error is reported twice, as JSON on standard output and as text on
        // standard error. A usage error leaves standard output empty even when --json was given.
        if (c.status == 1) {
            const nlohmann::ordered_json json = run.Json();
            EXPECT_EQ(json["result"], "error");
            EXPECT_FALSE(json["message"].get<std::string>().empty());
        } else {
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_EQ(Sheet({"--kind", "interval", "--order", "9"}).status, 0);  // ignored where it does not apply
    // The same data error without --json must not put anything into what would be the CSV.
    const ToolRun plain = Sheet({"--kind", "interval", "--measure", "4"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out, "");
}

}  // namespace
