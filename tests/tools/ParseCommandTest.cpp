/*
 * Runs the parse command on small record files and checks the exit status, the JSON on standard
 * output and the messages on standard error. WriteFile puts a test's bytes into its own folder,
 * and Parse runs the command on the returned path. Several tests share kRecords, so a change there
 * alters more than one set of expected counts. The last two tests need no fixture: one calls
 * RunCommand with string streams, the other starts the built program through a pipe.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/ToolRun.h"

namespace {

using nlohmann::ordered_json;

class ParseCommand : public ::testing::Test {
protected:
    std::filesystem::path m_dir;

    void SetUp() override
    {
        // The test's name keeps apart tests that run at the same time in separate processes.
        // TearDown deletes the whole folder, so tests sharing one could lose their file in
        // mid-run.
        m_dir = std::filesystem::temp_directory_path() /
                ("kvztool-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Binary mode keeps CR LF pairs and NUL bytes as given. The temporary stream ends with its
    // statement, so the file is closed before its path is returned. A second call in the same test
    // replaces the first content.
    std::string WriteFile(const std::string& bytes)
    {
        const std::filesystem::path path = m_dir / "records.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static ToolRun Parse(std::vector<std::string> args)
    {
        args.insert(args.begin(), "parse");
        return RunTool(args);
    }
};

// One measurement, closed by the 99998 line. FX, FL and FH share the time 1408233600 (2014/08/17
// 00:00:00) and become one interval row; PD and PR add a row each, which makes 3 intervals and 2
// outages. T1 and T2 occur 10 seconds apart, but R1 and R2 recover in the same second, which lets
// the two triggers merge into one group.
const char* const kRecords = "1,SF,0,060,020,015\r\n"
                             "2,ST,0,0010,0020,0030,0040,0050,0060,0070,0080\r\n"
                             "3,VC,0,01,01,00,00,00,00,00,00\r\n"
                             "4,FX,1408233600,0001,0002\r\n"
                             "5,FL,1408233600,0000,0001\r\n"
                             "6,FH,1408233600,0003,0004\r\n"
                             "7,T1,1408233660,1020,0002\r\n"
                             "8,T2,1408233670,0001,1030\r\n"
                             "9,R1,1408233720,0003,0004\r\n"
                             "10,R2,1408233720,0003,0005\r\n"
                             "11,PD,1408234000,0000,0000\r\n"
                             "12,PR,1408234300,0001,0001\r\n"
                             "99998\r\n"
                             "EOF\r\n";

// ordered_json keeps the keys as they stand in the text, whereas plain json would sort them, so
// comparing this list also checks the order of the output.
std::vector<std::string> Keys(const ordered_json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

} // namespace

TEST_F(ParseCommand, PrintsTheMeasurementsInContractOrder)
{
    const ToolRun run = Parse({WriteFile(kRecords)});
    ASSERT_EQ(run.status, 0) << run.err;
    const ordered_json json = ordered_json::parse(run.out);
    EXPECT_EQ(Keys(json), (std::vector<std::string>{"result", "log", "measures"}));
    EXPECT_EQ(json["result"], "ok");
    EXPECT_EQ(json["log"], ordered_json::array());
    ASSERT_EQ(json["measures"].size(), 1u);
    const ordered_json& measure = json["measures"][0];
    EXPECT_EQ(Keys(measure),
              (std::vector<std::string>{"start", "chUse", "intervalMin", "freqHz", "cycle", "intervals", "settings",
                                        "triggers", "triggersTm", "grpStdSettings", "grpStd", "outagesIntervalMin",
                                        "outagesFreqHz", "outagesCycle", "outages", "grpRecv", "grpTime"}));
    EXPECT_EQ(measure["start"], "2014/08/17 00:00:00");
    EXPECT_EQ(measure["chUse"], ordered_json({1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(measure["intervalMin"], 15);
    EXPECT_EQ(measure["cycle"], 1);
    ASSERT_EQ(measure["intervals"].size(), 3u);
    const ordered_json& row = measure["intervals"][0];
    EXPECT_EQ(Keys(row), (std::vector<std::string>{"kind", "time", "cur", "min", "max"}));
    EXPECT_EQ(row["max"][1], 4.0);
    EXPECT_EQ(measure["intervals"][1]["kind"], 2);
    EXPECT_EQ(measure["outages"].size(), 2u);
    const ordered_json& trigger = measure["triggers"][0];
    EXPECT_EQ(Keys(trigger), (std::vector<std::string>{"no", "chOccur", "chRecover", "occur", "recover",
                                                       "occurValues", "recoverValues"}));
    // T1 carries 1020 for the first channel and 20.0 is expected: the leading 1 is not part of the
    // value.
    EXPECT_EQ(trigger["occurValues"][0], 20.0);
    ASSERT_EQ(measure["grpStd"].size(), 1u);
    const ordered_json& group = measure["grpStd"][0];
    EXPECT_EQ(Keys(group), (std::vector<std::string>{"no", "chOccur", "chRecover", "occur", "recover", "occurValues",
                                                     "recoverValues", "occurCh", "recoverCh", "merged"}));
    EXPECT_EQ(group["merged"], 1);
    // Channel 2 keeps its own time inside the merged group: T2 at 1408233670 is 70 seconds after
    // midnight, hence 00:01:10. Channel 3 has no trigger and shows dashes.
    EXPECT_EQ(group["occurCh"][1], "2014/08/17 00:01:10");
    EXPECT_EQ(group["occurCh"][2], "----/--/-- --:--:--");
    EXPECT_EQ(measure["grpRecv"].size(), 2u);
    EXPECT_EQ(measure["grpTime"].size(), 2u);
}

TEST_F(ParseCommand, GroupingSwitchAndItsLog)
{
    const ToolRun run = Parse({"--trigg-grouping", "0", WriteFile(kRecords)});
    ASSERT_EQ(run.status, 0) << run.err;
    const ordered_json json = ordered_json::parse(run.out);
    EXPECT_EQ(json["log"], ordered_json({"トリガー復帰時刻によるグルーピングしない"}));
    EXPECT_EQ(json["measures"][0]["grpStd"].size(), 2u);
}

TEST_F(ParseCommand, Summary)
{
    const ToolRun run = Parse({"--summary", WriteFile(kRecords)});
    ASSERT_EQ(run.status, 0) << run.err;
    // With --summary the fields are counts, so measures is the number 1 and not an array.
    EXPECT_EQ(run.out, "{\"result\":\"ok\",\"measures\":1,\"intervals\":3,\"triggers\":2,\"groups\":1,\"outages\":2}\n");
}

TEST_F(ParseCommand, DataErrorKeepsEarlierBlocksAndExitsWithOne)
{
    // The first 99998 closes a block with one FX record. In the second block R4 recovers with no
    // trigger before it, which is the error; only the closed block is counted, so measures is 1.
    const ToolRun run = Parse({"--summary", WriteFile("1,FX,100,01\n99998\n1,FX,200,01\n2,R4,300\n")});
    EXPECT_EQ(run.status, 1);
    const ordered_json json = ordered_json::parse(run.out);
    EXPECT_EQ(json["result"], "error");
    EXPECT_EQ(json["message"], "設定超え無しで復帰が発生しています，処理できません");
    EXPECT_EQ(json["measures"], 1);
}

TEST_F(ParseCommand, DataErrorWithDoubleByteTextStillPrintsJson)
{
    // The second field holds bytes that are not valid UTF-8. ordered_json::parse rejects such
    // bytes, so a successful parse shows that the output was made valid first.
    const ToolRun run = Parse({WriteFile("1,\x83\x65\x83\x58\x83\x67,0,1,2,3,4,5,6,7,8,9\n")});
    EXPECT_EQ(run.status, 1);
    const ordered_json json = ordered_json::parse(run.out);
    EXPECT_EQ(json["result"], "error");
    EXPECT_TRUE(json["message"].get<std::string>().starts_with("データ異常,1,"));
}

TEST_F(ParseCommand, DataWithoutAMeasurementIsSaidOnStandardErrorAndStillExitsWithZero)
{
    // The binary case passes its length, 18, because a string built from the bare literal would
    // end at the first NUL. The literal is split after \x7f since the E that follows would be read
    // as another hex digit.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"binary file", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\r\n\x89PNG", 18)},
        {"end of data at once", "EOF\r\n"},
    };
    for (const auto& [what, bytes] : cases) {
        const std::string path = WriteFile(bytes);
        const ToolRun run = Parse({"--summary", path});
        EXPECT_EQ(run.status, 0) << what;
        EXPECT_EQ(ordered_json::parse(run.out)["measures"], 0) << what;
        EXPECT_EQ(run.err, "kvztool parse: " + path + ": 測定データが見つかりませんでした\n") << what;
    }
}

TEST_F(ParseCommand, DataWithMeasurementsSaysNothingOnStandardError)
{
    const ToolRun run = Parse({"--summary", WriteFile(kRecords)});
    EXPECT_EQ(run.err, "");
}

TEST_F(ParseCommand, UsageErrorsExitWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--summary"}, {"--trigg-grouping"}, {"--trigg-grouping", "x", "f"}, {"--bogus", "f"}, {"a", "b"},
    };
    for (const auto& args : cases) {
        const ToolRun run = Parse(args);
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand({"nonsense"}, out, err), 2);
}

// A line too long to be a record is named on standard error and in the
// log, and the records after it are read.
TEST_F(ParseCommand, ALineTooLongIsSaidAndReadPast)
{
    const std::string garbage(3 * 65536 + 11, ',');
    const std::string records = kRecords;
    const std::string path = WriteFile("\r\n" + garbage + "\r\n" + records);
    const ToolRun run = Parse({path});
    EXPECT_EQ(run.status, 0);
    const std::string said = "データ異常,2行目が長すぎます(" + std::to_string(garbage.size()) + "バイト)";
    EXPECT_EQ(run.err, "kvztool parse: " + path + ": " + said + "\n");
    const ordered_json json = ordered_json::parse(run.out);
    EXPECT_EQ(json["result"], "ok");
    EXPECT_EQ(json["log"], ordered_json({said}));
    EXPECT_EQ(json["measures"].size(), 1u);
}

TEST(Kvztool, HelpAndVersionGoToStandardOutputWithZero)
{
    const struct {
        std::vector<std::string> args;
        int status;
        std::string outStart;  // what standard output starts with ("" for nothing at all)
    } cases[] = {
        {{"--help"}, 0, "usage:\n  kvztool parse"},
        {{"-h"}, 0, "usage:\n  kvztool parse"},
        {{"help"}, 0, "usage:\n  kvztool parse"},
        {{"help", "sheet"}, 0, "usage: kvztool sheet FILE"},
        {{"--version"}, 0, "kvztool 2.0.0.2\n"},
        {{"help", "nonsense"}, 2, ""},
        {{}, 2, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunCommand(c.args, out, err), c.status) << c.outStart;
        EXPECT_EQ(out.str().substr(0, c.outStart.size()), c.outStart);
        // An empty outStart matches any output in the comparison above, so silence needs a check
        // of its own.
        if (c.outStart.empty()) {
            EXPECT_EQ(out.str(), "");
        }
        EXPECT_EQ(err.str().empty(), c.status == 0);
    }
}

TEST(Kvztool, ParsesTheShippedSample)
{
    const std::string command =
        std::string(KVZ_BINARY_DIR "/tools/kvztool parse --summary ") + KVZ_SOURCE_DIR "/samples/sample.txt";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    // Reading to the end before pclose keeps the program from writing into a closed pipe. Only
    // standard output goes through the pipe, so messages cannot mix into the JSON.
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    EXPECT_EQ(pclose(pipe), 0);
    const ordered_json json = ordered_json::parse(out);
    EXPECT_EQ(json["result"], "ok");
    EXPECT_EQ(json["measures"], 3);
}
