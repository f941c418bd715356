/*
 * Tests ChooseMeasure, which takes a request for a measurement in a data file or a store and
 * either fills a MeasureChoice or returns an outcome with an exit status. A refusal is worded in
 * one place only: data failures in the outcome's message, usage errors on the err stream. The
 * tests call the function directly, with "sheet" as the command name that the messages must carry.
 */
#include "tools/MeasureChoice.h"

#include "tests/common/TestFiles.h"
#include "tests/common/ToolRun.h"
#include "tools/Command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "usage: test\n";

// The sample as a data file of three measurements and filed in a store under
// "Kanto", a data file cut in half and a file of neither kind.
class MeasureChoiceTest : public SampleFilesTest {
protected:
    static void SetUpTestSuite()
    {
        // A fatal failure inside WriteSamples returns only from that function, so the wrapper is
        // needed to stop the set-up before it reads a data file that may not be there.
        ASSERT_NO_FATAL_FAILURE(WriteSamples("kvz_measure_choice"));
        const std::string bytes = ReadFileBytes(data);
        // Half of a real data file still begins like one, so it takes a different path from
        // foreign.txt, which is refused as neither kind.
        WriteFileBytes(dir / "damaged.DAT", bytes.substr(0, bytes.size() / 2));
        WriteFileBytes(dir / "foreign.txt", "hello");
    }
};

}  // namespace

TEST_F(MeasureChoiceTest, EachRefusalEndsWithItsStatusAndOneWayOfSayingIt)
{
    const std::string missing = (dir / "missing.DAT").string();
    const std::string foreign = (dir / "foreign.txt").string();
    // The store request without customer and name is a usage error. The "kanto" request gets past
    // the customer and fails on the name, and measurement 4 is one past the three in the data
    // file.
    const struct {
        MeasureRequest request;
        int status;
        std::string message;  // a data failure's; "" when the word went to err
        std::string err;
    } cases[] = {
        {{missing, "", "", false, 1},
         exitDataError,
         "kvztool sheet: cannot open " + missing + ": No such file or directory",
         ""},
        {{foreign, "", "", false, 1},
         exitDataError,
         "kvztool sheet: neither a measurement data file nor a store file: " + foreign,
         ""},
        {{store, "", "", false, 1}, exitUsage, "", kUsage},
        {{store, "Nobody", "測定", true, 1}, exitDataError, "kvztool sheet: no customer Nobody", ""},
        {{store, "kanto", "none", true, 1}, exitDataError, "kvztool sheet: no measurement name none", ""},
        {{data, "", "", false, 4}, exitDataError, "kvztool sheet: no measurement 4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.path + " " + c.request.customer + " " + std::to_string(c.request.measure));
        MeasureChoice choice;
        std::ostringstream err;
        const ChoiceOutcome outcome = ChooseMeasure("sheet", kUsage, c.request, choice, err);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST_F(MeasureChoiceTest, ADamagedDataFileGivesOneMessageWithoutItsNewline)
{
    MeasureChoice choice;
    std::ostringstream err;
    const ChoiceOutcome outcome =
        ChooseMeasure("sheet", kUsage, {(dir / "damaged.DAT").string(), "", "", false, 1}, choice, err);
    EXPECT_EQ(outcome.status, exitDataError);
    EXPECT_FALSE(outcome.message.empty());
    // The message is handed back without a line end, as the exact texts in the table above also
    // require.
    EXPECT_FALSE(outcome.message.ends_with('\n')) << outcome.message;
    EXPECT_EQ(err.str(), "");
}

TEST_F(MeasureChoiceTest, ChoosesFromADataFileOrByCustomerAndNameFromAStore)
{
    MeasureChoice fromData;
    std::ostringstream err;
    // Number 3 is the last valid one, the counterpart of the refused 4. The choice still holds all
    // three measurements, not just the one asked for.
    ASSERT_EQ(ChooseMeasure("sheet", kUsage, {data, "", "", false, 3}, fromData, err).status, exitOk);
    EXPECT_EQ(fromData.names->GetCount(), 3);
    EXPECT_EQ(fromData.names->m_strName, "測定");
    EXPECT_EQ(fromData.customer, "");

    MeasureChoice fromStore;
    // The customer is found despite the lower-case "kanto", and the choice reports the store's own
    // spelling, "Kanto".
    ASSERT_EQ(ChooseMeasure("sheet", kUsage, {store, "kanto", "測定", true, 1}, fromStore, err).status, exitOk);
    EXPECT_EQ(fromStore.customer, "Kanto");
    EXPECT_EQ(fromStore.names->GetCount(), 3);
    // Both calls share this stream, so one check shows that neither success wrote to it.
    EXPECT_EQ(err.str(), "");
}
