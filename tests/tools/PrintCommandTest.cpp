/*
 * Prints the sample measurements with the print command and reads the PDF back through PdfText,
 * besides checking the exit status and the JSON line. The input files are made once for the suite
 * and then only read. Print builds the command line and runs it. Its output path is the same for
 * each call, so a PDF can be inspected only until the next call.
 */
#include "tests/common/PdfText.h"
#include "tests/common/TestFiles.h"
#include "tests/common/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {


// The sample recorder file as a data file and filed in a store, and a file
// whose only measurement has a single interval row.
class PrintCommandTest : public SampleFilesTest {
protected:
    static void SetUpTestSuite()
    {
        // A failed ASSERT inside WriteSamples leaves only that function; the wrapper makes this
        // setup stop too, before dir is used.
        ASSERT_NO_FATAL_FAILURE(WriteSamples("kvz_print_cmd"));
        const std::string sample = std::string(KVZ_SOURCE_DIR) + "/samples/sample.txt";
        std::ifstream in(sample);
        std::ofstream one(dir / "one.txt");
        std::string line;
        for (int n = 0; std::getline(in, line) && n < 7; ++n) {
            if (n > 0)
                one << line << "\n";
        }
        one << "99998,,0\nEOF\n";
        // The text has to be flushed to disk before convert opens it.
        one.close();
        single = (dir / "one.DAT").string();
        ASSERT_EQ(RunTool({"convert", (dir / "one.txt").string(), single, "--name", "one"}).status, 0);
    }

    static ToolRun Print(std::vector<std::string> options, const std::string& file = data)
    {
        options.insert(options.begin(), {"print", file});
        options.push_back(Out());
        // Without this, a PDF left by an earlier call would pass for the output of a run that
        // wrote nothing.
        fs::remove(Out());
        return RunTool(options);
    }
    static std::string Out() { return (dir / "out.pdf").string(); }
    static QString OutQ() { return QString::fromStdString(Out()); }

    static inline std::string single;
};

} // namespace

TEST_F(PrintCommandTest, AllFourOutputsOfTheWholeRangeOnA4)
{
    const ToolRun run = Print({});
    ASSERT_EQ(run.status, 0) << run.err;
    // The three page counts add up to 3 while the document has 5 pages, so they do not cover all
    // the outputs.
    EXPECT_EQ(run.out, "{\"result\":\"ok\",\"pages\":5,\"rowsPerPage\":48,\"pagesIntvA\":1,\"pagesIntvB\":1,\"pagesTrig\":1}\n");
    EXPECT_EQ(PdfText::Pages(OutQ()), 5);
    EXPECT_EQ(PdfText::Info(OutQ(), QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    const char* titles[] = {"インターバルデータ", "インターバルデータ", "インターバルデータ", "トリガーデータ", "トリガーデータ"};
    for (int p = 1; p <= 5; ++p) {
        const QString text = PdfText::Page(OutQ(), p);
        EXPECT_TRUE(text.contains(QString::fromUtf8(titles[p - 1]))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("(%1/5)").arg(p))) << p;
    }
    EXPECT_TRUE(PdfText::Page(OutQ(), 2).contains(QStringLiteral("2014/08/17 02:45:00")));
    EXPECT_TRUE(PdfText::Page(OutQ(), 3).contains(QStringLiteral("停電時データ（mA）")));
}

TEST_F(PrintCommandTest, StoreMeasurementRangeTargetsPageSizeAndMargins)
{
    // 516 x 729 points is the JIS B5 sheet of 182 x 257 mm, not the smaller ISO B5. Landscape puts
    // the long side across, so A3 is 1191 wide. The rows per page differ with the layout: 48 on
    // A4, 44 on Letter, 32 on B5 with two margins of 200.
    const struct {
        std::vector<std::string> options;
        const char* json;
        const char* pageSize;
    } cases[] = {
        {{"--customer", "Kanto", "--name", "測定", "--targets", "2"},
         R"({"result":"ok","pages":2,"rowsPerPage":48,"pagesIntvA":1,"pagesIntvB":1,"pagesTrig":0})", "595 x 842 pts (A4)"},
        {{"--targets", "8", "--page-size", "A3", "--landscape"},
         R"({"result":"ok","pages":1,"rowsPerPage":48,"pagesIntvA":0,"pagesIntvB":0,"pagesTrig":1})", "1191 x 842 pts (A3)"},
        {{"--targets", "2", "--page-size", "B5", "--margins", "200,200,0,0", "--measure", "2"},
         R"({"result":"ok","pages":2,"rowsPerPage":32,"pagesIntvA":1,"pagesIntvB":1,"pagesTrig":0})", "516 x 729 pts"},
        {{"--targets", "2", "--page-size", "Letter", "--from", "2014/08/17 00:15:00", "--to", "2014/08/17 00:30:00"},
         R"({"result":"ok","pages":2,"rowsPerPage":44,"pagesIntvA":1,"pagesIntvB":1,"pagesTrig":0})", "612 x 792 pts (letter)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The first option decides the file, so a case meant for the store has to begin with
        // --customer.
        const ToolRun run = Print(c.options, c.options[0] == "--customer" ? store : data);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.json) + "\n");
        EXPECT_TRUE(PdfText::Info(OutQ(), QStringLiteral("Page size")).startsWith(QString::fromUtf8(c.pageSize)))
            << PdfText::Info(OutQ(), QStringLiteral("Page size")).toStdString();
    }
    // The range 00:15-00:30 prints those two rows only.
    const QString text = PdfText::Page(OutQ(), 1);
    // Out() still holds the PDF of the last case, so the case with --from and --to must stay at
    // the end of the table. Both ends of the range are printed.
    EXPECT_TRUE(text.contains(QStringLiteral("2014/08/17 00:15:00")));
    EXPECT_TRUE(text.contains(QStringLiteral("2014/08/17 00:30:00")));
    EXPECT_FALSE(text.contains(QStringLiteral("2014/08/17 00:45:00")));
}

TEST_F(PrintCommandTest, RangeErrorsAndRefusedMeasurementsWriteNoFile)
{
    // Equal ends are refused as a range, and 23:59:59 lies one second before the measurement
    // starts. The range messages come without the command prefix that the other three carry.
    const struct {
        std::vector<std::string> options;
        std::string file;
        const char* message;
    } cases[] = {
        {{"--from", "2014/08/17 01:00:00", "--to", "2014/08/17 01:00:00"}, data, "指定の範囲は正しくありません"},
        {{"--from", "2014/08/16 23:59:59"}, data, "指定の開始日時は範囲外です"},
        {{"--to", "2014/08/30 00:00:00"}, data, "指定の終了日時は範囲外です"},
        {{}, single, "kvztool print: a measurement needs more than one interval row or more than one trigger to be printed"},
        {{"--measure", "9"}, data, "kvztool print: no measurement 9"},
        {{"--customer", "Nobody", "--name", "測定"}, store, "kvztool print: no customer Nobody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = Print(c.options, c.file);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string(c.message) + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(Out()));
    }
}

TEST_F(PrintCommandTest, UsageErrors)
{
    // The numbers sit just outside the limits: a margin of 0 or 200 is accepted in the test above,
    // -1 and 201 are not. Months need two digits, and --customer needs --name beside it.
    const std::vector<std::vector<std::string>> cases = {
        {"--targets", "0"},
        {"--targets", "16"},
        {"--targets", "x"},
        {"--page-size", "A5"},
        {"--margins", "1,2,3"},
        {"--margins", "1,2,3,201"},
        {"--margins", "1,2,3,-1"},
        {"--from", "2014/8/17 00:15:00"},
        {"--to", "2014/08/17 25:00:00"},
        {"--measure", "0"},
        {"--bogus"},
        {"--customer", "Kanto"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options[0] + " " + (options.size() > 1 ? options[1] : ""));
        const ToolRun run = Print(options, options[0] == "--customer" ? store : data);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("usage: kvztool print")) << run.err;
        EXPECT_FALSE(fs::exists(Out()));
    }
    // Called directly because Print would add the output path, whose absence is the error here.
    EXPECT_EQ(RunTool({"print", data}).status, 2);
}
