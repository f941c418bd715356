// The committed store files tests/fixtures/store-v8.kzv and store-v7.kzv were
// written from the byte tables by tests/fixtures/make_store.py, not by this
// code; the values below are the ones tests/fixtures/README.md decodes by
// hand. Both hold the same store; the version 7 file has no channel names and
// carries the forms only older programs wrote. Reading them checks the
// reader; writing what was read must give the version 8 file byte for byte.
#include "store/CStoreFile.h"

#include "tests/common/TestFiles.h"
#include "tests/model/ReporterSpy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path StoreFile(int version)
{
    return fs::path(KVZ_SOURCE_DIR) / "tests" / "fixtures" / ("store-v" + std::to_string(version) + ".kzv");
}

// The six serial settings in the order the file keeps them.
std::array<int32_t, 6> SerialSettings(const CStoreData& data)
{
    const CComSettings& comm = data.m_comm;
    return {comm.m_nComPort, comm.m_nBaudRate, comm.m_nDataBits, comm.m_nStopBits, comm.m_nParity, comm.m_nFlowCtrl};
}

CTimeEx On1March2015(int hour, int minute)
{
    return CTimeEx(2015, 3, 1, hour, minute, 0);
}

// The measurement uses CH1, CH2 and CH8; every value of the other channels is 0.
constexpr int kChannels[] = {0, 1, 7};

bool IsUsedChannel(int ch)
{
    return std::find(std::begin(kChannels), std::end(kChannels), ch) != std::end(kChannels);
}

// Values of CH1, CH2 and CH8, in that order.
using Values3 = std::array<double, 3>;

// Outage and recovery rows give {} for min and max, which makes them zeros: such rows carry
// current values only.
struct RowExpect {
    int32_t kind;
    int minute;  // past 06:00
    Values3 cur, min, max;
};
// In time order. Values come every 15 minutes, and the outage at 06:20 with its recovery at 06:25
// falls between two of them. Rows 2 and 3 are also what m_outages must hold.
const RowExpect kRows[] = {
    {CInterval::kindValues, 0, {1.5, 3.0, 100.0}, {1.25, 2.5, 99.5}, {2.0, 3.5, 100.5}},
    {CInterval::kindValues, 15, {2.5, 4.0, 2401.0}, {2.0, 3.5, 2400.0}, {3.0, 4.5, 2402.0}},
    {CInterval::kindOutage, 20, {0.5, 0.25, 0.0}, {}, {}},
    {CInterval::kindRecovery, 25, {0.75, 0.5, 60.0}, {}, {}},
    {CInterval::kindValues, 30, {1.0, 2.0, 50.0}, {0.75, 1.75, 49.0}, {1.25, 2.25, 51.0}},
};

// chOccur and chRecover count channels from 1, unlike the array indexes used here. A chRecover of
// 0 goes with a recoverMinute of -1.
struct TriggerExpect {
    int32_t no, chOccur, chRecover;
    int occurMinute;    // past 06:00
    int recoverMinute;  // past 06:00; -1: not recovered (invalid time)
    Values3 occur, recover;
};
// Triggers 1 and 2 overlap and both recover at 06:10; trigger 3 begins later and has no recovery.
// This gives one merged group and one group of a single trigger.
const TriggerExpect kTriggers[] = {
    {1, 2, 2, 5, 10, {1.75, 4.25, 150.0}, {1.5, 3.5, 120.0}},
    {2, 1, 1, 7, 10, {2.25, 3.0, 110.0}, {1.75, 2.5, 90.0}},
    {3, 8, 0, 12, -1, {1.0, 2.0, 250.0}, {0.0, 0.0, 0.0}},
};
// The second trigger merged into the first one's group; the third alone.
const TriggerExpect kGroups[] = {
    {1, 2, 2, 5, 10, {2.25, 4.25, 150.0}, {1.75, 3.5, 120.0}},
    {3, 8, 0, 12, -1, {1.0, 2.0, 250.0}, {0.0, 0.0, 0.0}},
};
const double kSettings[8] = {2.0, 3.75, 0, 0, 0, 0, 0, 200.0};

// A negative minute stands for an absent time, so an open trigger goes through the same EXPECT_EQ
// as the others, with no special case.
CTimeEx MinutesPast6(int minute)
{
    return minute < 0 ? CTimeEx::Invalid() : On1March2015(6, minute);
}

// expected is packed while actual has a place for every channel: expected[2] is compared with
// actual[7], CH8. The other five must be 0, so a value read into the wrong channel shows there
// too.
void ExpectChannels(const double (&actual)[8], const Values3& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(actual[kChannels[i]], expected[static_cast<size_t>(i)]) << what << " CH" << kChannels[i] + 1;
    for (int ch = 0; ch < 8; ++ch) {
        if (!IsUsedChannel(ch)) {
            EXPECT_EQ(actual[ch], 0.0) << what << " CH" << ch + 1;
        }
    }
}

void ExpectTrigger(const CTrigger& actual, const TriggerExpect& expected, const std::string& what)
{
    EXPECT_EQ(actual.m_nNo, expected.no) << what;
    EXPECT_EQ(actual.m_nChOccur, expected.chOccur) << what;
    EXPECT_EQ(actual.m_nChRecover, expected.chRecover) << what;
    EXPECT_EQ(actual.m_tmOccur, MinutesPast6(expected.occurMinute)) << what;
    EXPECT_EQ(actual.m_tmRecover, MinutesPast6(expected.recoverMinute)) << what;
    ExpectChannels(actual.m_dOccur, expected.occur, what + " occurrence");
    ExpectChannels(actual.m_dRecover, expected.recover, what + " recovery");
}

// A template because triggers and groups are separate collection types that share GetSize and
// GetAt. A failed ASSERT leaves only this function, not the test, so a caller that goes on to
// index the collection must check the size itself, as TriggerGroupsReadAsWrittenDown does.
template <class TRIGGERS>
void ExpectTriggers(const TRIGGERS& actual, const std::vector<TriggerExpect>& expected, const std::string& what)
{
    ASSERT_EQ(actual.GetSize(), static_cast<int>(expected.size())) << what;
    for (int i = 0; i < actual.GetSize(); ++i)
        ExpectTrigger(actual.GetAt(i), expected[static_cast<size_t>(i)], what + "[" + std::to_string(i) + "]");
}

void ExpectSettings(const double (&actual)[8], const std::string& what)
{
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(actual[ch], kSettings[ch]) << what << " CH" << ch + 1;
}

void ExpectRows(const CIntervals& actual, const std::vector<RowExpect>& expected, const std::string& what)
{
    // Different counts end the function here, since the loop indexes expected by the actual count.
    ASSERT_EQ(actual.GetCount(), static_cast<int>(expected.size())) << what;
    for (int i = 0; i < actual.GetCount(); ++i) {
        const CInterval& row = actual.GetAt(i);
        const RowExpect& values = expected[static_cast<size_t>(i)];
        const std::string at = what + " row " + std::to_string(i);
        EXPECT_EQ(row.m_nKind, values.kind) << at;
        EXPECT_EQ(row.m_tm, MinutesPast6(values.minute)) << at;
        ExpectChannels(row.m_dCur, values.cur, at + " current");
        ExpectChannels(row.m_dMin, values.min, at + " minimum");
        ExpectChannels(row.m_dMax, values.max, at + " maximum");
    }
}

void ExpectRates(const CIntervals& intervals, int32_t minutes, int32_t hz, int32_t cycle, const std::string& what)
{
    EXPECT_EQ(intervals.m_nIntervalMin, minutes) << what;
    EXPECT_EQ(intervals.m_nFreqHz, hz) << what;
    EXPECT_EQ(intervals.m_nCycle, cycle) << what;
}

std::vector<std::string> ChannelNames(const CMeasures& measures)
{
    return {std::begin(measures.m_strChName), std::end(measures.m_strChName)};
}

// 表 (95 5C) 127 times and X: 255 bytes, the shortest name with the long prefix.
std::string LongName()
{
    std::string name;
    for (int i = 0; i < 127; ++i)
        name += "表";
    return name + "X";
}

// The channel names a version 8 file gives each measurement name, by the
// sorted positions of customer and measurement name.
std::vector<std::string> Version8ChannelNames(int customer, int measName)
{
    // Customer 1 is 表町ビル. Its name 0 is a系統, which labels CH1 and CH3; its name 1 is B系統, which
    // gives CH8 the 255-byte name. For other positions all eight names are empty.
    if (customer == 1 && measName == 0)
        return {"主幹", "", "ソケット", "", "", "", "", ""};
    if (customer == 1 && measName == 1)
        return {"", "", "", "", "", "", "", LongName()};
    return std::vector<std::string>(8);
}

// The parameter is the file's version.
class GoldenStore : public ::testing::TestWithParam<int> {
protected:
    // When this ASSERT fails, googletest skips the test body, so the tests can rely on data having
    // been read. As a member, spy is alive by then and catches reports of this Load.
    void SetUp() override { ASSERT_TRUE(CStoreFile::Load(StoreFile(GetParam()).string(), data)); }

    const CCustomer& Customer(int i) const { return data.m_customers.GetAt(i); }

    std::vector<std::string> ExpectedChannelNames(int customer, int measName) const
    {
        return GetParam() >= 8 ? Version8ChannelNames(customer, measName) : std::vector<std::string>(8);
    }

    ReporterSpy spy;
    CStoreData data;
};

TEST_P(GoldenStore, SettingsReadAsWrittenDown)
{
    EXPECT_TRUE(spy.entries.empty());
    for (uint32_t ch = 0; ch < 8; ++ch) {
        // The parts differ within a colour and from channel to channel, so a swapped row or part
        // shows: CH3 (ch 2) has the line colour 0x12, 0x22, 0x32.
        EXPECT_EQ(data.m_crLine[ch], StoreRgb(0x10 + ch, 0x20 + ch, 0x30 + ch)) << ch;
        EXPECT_EQ(data.m_crMark[ch], StoreRgb(0x80 + ch, 0x90 + ch, 0xA0 + ch)) << ch;
    }
    // The margins of the last colour row (the version 7 file has others before it).
    EXPECT_EQ(data.m_nMarginTop, 5);
    EXPECT_EQ(data.m_nMarginBottom, 10);
    EXPECT_EQ(data.m_nMarginLeft, 15);
    EXPECT_EQ(data.m_nMarginRight, 20);
    EXPECT_EQ(SerialSettings(data), (std::array<int32_t, 6>{3, 9600, 7, 2, 2, 1}));
    EXPECT_EQ(data.m_bSelPane, 0);
    // In both tables the first five channels have five different triples, so flags read into the
    // wrong one of them show up. The last three channels keep the default of 1.
    const CIntvFlags intv[8] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const CTrigFlags trig[8] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(data.m_intv[ch], intv[ch]) << ch;
        EXPECT_EQ(data.m_trig[ch], trig[ch]) << ch;
    }
}

TEST_P(GoldenStore, CustomersAndNamesComeInCodePageOrder)
{
    // Ａ (82 60) sorts before 表 (95 5C) in code page 932, though not in UTF-8;
    // a sorts before B once A-Z are folded to a-z.
    ASSERT_EQ(data.m_customers.GetCount(), 2);
    EXPECT_EQ(Customer(0).m_strName, "Ａ工場");
    EXPECT_EQ(Customer(1).m_strName, "表町ビル");
    ASSERT_EQ(Customer(0).GetCount(), 1);
    ASSERT_EQ(Customer(1).GetCount(), 2);
    EXPECT_EQ(Customer(0).GetAt(0).m_strName, "受電盤");
    EXPECT_EQ(Customer(1).GetAt(0).m_strName, "a系統");
    EXPECT_EQ(Customer(1).GetAt(1).m_strName, "B系統");

    for (const auto& [customer, measName] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}})
        EXPECT_EQ(ChannelNames(Customer(customer).GetAt(measName)), ExpectedChannelNames(customer, measName))
            << customer << " " << measName;
    // B系統 has no measurements, yet the name and its channel names are kept.
    EXPECT_EQ(Customer(1).GetAt(1).GetCount(), 0);
}

TEST_P(GoldenStore, MeasurementWithOnlyItsStart)
{
    ASSERT_EQ(Customer(0).GetAt(0).GetCount(), 1);
    // ShareAt hands out shared ownership; held has to outlive measure, which refers to the object
    // it owns.
    const std::shared_ptr<const CMeasure> held = Customer(0).GetAt(0).ShareAt(0);
    ASSERT_NE(held, nullptr);
    const CMeasure& measure = *held;
    EXPECT_EQ(measure.m_tmStart, CTimeEx(2014, 12, 31, 23, 59, 59));
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(measure.m_bChUse[ch], 0) << ch;
    for (const CIntervals* intervals : {&measure.m_intervals, &measure.m_outages}) {
        ExpectRates(*intervals, 0, 0, CIntervals::cycleSlow, "empty");
        EXPECT_EQ(intervals->GetCount(), 0);
    }
    EXPECT_EQ(measure.m_triggers.GetSize(), 0);
    EXPECT_EQ(measure.m_triggersTm.GetSize(), 0);
    EXPECT_EQ(measure.m_grpStd.GetSize(), 0);
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(measure.m_triggers.m_dSetting[ch], 0.0) << ch;
        EXPECT_EQ(measure.m_grpStd.m_dSetting[ch], 0.0) << ch;
    }
}

TEST_P(GoldenStore, MeasurementRowsAndTriggersReadAsWrittenDown)
{
    ASSERT_EQ(Customer(1).GetAt(0).GetCount(), 1);
    const std::shared_ptr<const CMeasure> held = Customer(1).GetAt(0).ShareAt(0);
    ASSERT_NE(held, nullptr);
    const CMeasure& measure = *held;
    EXPECT_EQ(measure.m_tmStart, On1March2015(6, 0));
    // Fixes the stored number itself: an OLE date counts days from 30 December 1899, so 1 March
    // 2015 is 42064, and 06:00 adds 6 / 24 = 0.25.
    EXPECT_EQ(measure.m_tmStart.m_dt, 42064.25);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(measure.m_bChUse[ch], IsUsedChannel(ch) ? 1 : 0) << ch;

    ExpectRates(measure.m_intervals, 15, 50, CIntervals::cycleFast, "intervals");
    ExpectRows(measure.m_intervals, std::vector<RowExpect>(std::begin(kRows), std::end(kRows)), "intervals");
    // The outage copy keeps the settings of a new collection, as a received one does.
    ExpectRates(measure.m_outages, 0, 0, CIntervals::cycleSlow, "outages");
    ExpectRows(measure.m_outages, {kRows[2], kRows[3]}, "outages");

    const std::vector<TriggerExpect> triggers(std::begin(kTriggers), std::end(kTriggers));
    ExpectSettings(measure.m_triggers.m_dSetting, "triggers");
    ExpectTriggers(measure.m_triggers, triggers, "triggers");
    // The occurrence minutes 5, 7 and 12 already rise with the trigger numbers, so one list serves
    // for both reception and occurrence order.
    ExpectTriggers(measure.m_triggersTm, triggers, "by occurrence");
    // Orders that are not stored are built from the triggers read.
    ExpectTriggers(measure.m_grpRecv, triggers, "reception order");
    ExpectTriggers(measure.m_grpTime, triggers, "time order");
    ExpectSettings(measure.m_grpRecv.m_dSetting, "reception order");
    ExpectSettings(measure.m_grpTime.m_dSetting, "time order");
}

TEST_P(GoldenStore, TriggerGroupsReadAsWrittenDown)
{
    const std::shared_ptr<const CMeasure> held = Customer(1).GetAt(0).ShareAt(0);
    ASSERT_NE(held, nullptr);
    const CMeasure& measure = *held;
    const CTriggerGrps& groups = measure.m_grpStd;
    ExpectSettings(groups.m_dSetting, "groups");
    // In the merged group a channel has the larger value of the two triggers. At occurrence CH1 is
    // max(1.75, 2.25) = 2.25, CH2 max(4.25, 3.0) = 4.25 and CH8 max(150, 110) = 150; at recovery
    // they are 1.75, 3.5 and 120. Number, channels and occurrence time are those of trigger 1.
    ExpectTriggers(groups, std::vector<TriggerExpect>(std::begin(kGroups), std::end(kGroups)), "groups");
    ASSERT_EQ(groups.GetSize(), 2);

    const CTriggerGrp& merged = groups.GetAt(0);
    EXPECT_EQ(merged.m_bMerged, 1);
    for (int ch = 0; ch < 8; ++ch) {
        // A merged group keeps times by the channel that triggered: index 1 (CH2) is trigger 1 at
        // 06:05, index 0 (CH1) is trigger 2 at 06:07, both recovered at 06:10. CH8 has values but
        // no trigger in this group, so its times stay invalid.
        const bool slot = ch == 0 || ch == 1;
        EXPECT_EQ(merged.m_tmOccurCh[ch], slot ? On1March2015(6, ch == 0 ? 7 : 5) : CTimeEx::Invalid()) << ch;
        EXPECT_EQ(merged.m_tmRecoverCh[ch], slot ? On1March2015(6, 10) : CTimeEx::Invalid()) << ch;
    }
    const CTriggerGrp& alone = groups.GetAt(1);
    EXPECT_EQ(alone.m_bMerged, 0);
    for (int ch = 0; ch < 8; ++ch) {
        // A group of one trigger leaves the times by channel invalid, even for CH8, where it
        // occurred. Its time is in m_tmOccur, compared above through kGroups.
        EXPECT_FALSE(alone.m_tmOccurCh[ch].IsValid()) << ch;
        EXPECT_FALSE(alone.m_tmRecoverCh[ch].IsValid()) << ch;
    }
}

TEST_P(GoldenStore, StoredGroupsAreWhatGroupingTheTriggersGives)
{
    const std::shared_ptr<const CMeasure> held = Customer(1).GetAt(0).ShareAt(0);
    ASSERT_NE(held, nullptr);
    const CMeasure& measure = *held;
    CTriggerGrps regrouped;
    // Runs the program's own grouping over the triggers read and compares the outcome with the
    // groups stored in the file. A changed grouping rule therefore fails here even when reading
    // still works.
    regrouped.GroupByRecovery(measure.m_triggers, true, nullptr);
    ASSERT_EQ(regrouped.GetSize(), measure.m_grpStd.GetSize());
    for (int i = 0; i < regrouped.GetSize(); ++i) {
        const CTriggerGrp& a = regrouped.GetAt(i);
        const CTriggerGrp& b = measure.m_grpStd.GetAt(i);
        EXPECT_EQ(a.m_nNo, b.m_nNo) << i;
        EXPECT_EQ(a.m_bMerged, b.m_bMerged) << i;
        for (int ch = 0; ch < 8; ++ch) {
            EXPECT_EQ(a.m_dOccur[ch], b.m_dOccur[ch]) << i << " CH" << ch + 1;
            EXPECT_EQ(a.m_dRecover[ch], b.m_dRecover[ch]) << i << " CH" << ch + 1;
            EXPECT_EQ(a.m_tmOccurCh[ch], b.m_tmOccurCh[ch]) << i << " CH" << ch + 1;
            EXPECT_EQ(a.m_tmRecoverCh[ch], b.m_tmRecoverCh[ch]) << i << " CH" << ch + 1;
        }
    }
}

TEST_P(GoldenStore, WritingWhatWasReadGivesTheVersion8FileByteForByte)
{
    // Channel names are all that version 7 cannot hold; everything else it
    // carries differently (wide name, margins, tags, padding) is written in
    // the one form our writer knows.
    for (const auto& [customer, measName] : {std::pair{1, 0}, std::pair{1, 1}}) {
        const std::vector<std::string> names = Version8ChannelNames(customer, measName);
        // For the version 8 file these are the names just read; for the version 7 file they fill
        // in the empty ones, so both can be compared with the same golden file.
        std::copy(names.begin(), names.end(), data.m_customers.ElementAt(customer).ElementAt(measName).m_strChName);
    }
    // The process id keeps test processes that run at the same time from writing the same file.
    const fs::path written = fs::temp_directory_path() / ("kvz_golden_store_" + std::to_string(::getpid()) + ".kzv");
    ASSERT_TRUE(CStoreFile::Save(written.string(), data));
    const std::string bytes = ReadFileBytes(written);
    // Removed before the checks, so a failing ASSERT leaves nothing behind.
    fs::remove(written);
    const std::string golden = ReadFileBytes(StoreFile(8));
    // mismatch gets only the start of golden and runs for the length of bytes, so equal sizes must
    // be certain first.
    ASSERT_EQ(bytes.size(), golden.size());
    const auto difference = std::mismatch(bytes.begin(), bytes.end(), golden.begin()).first;
    EXPECT_TRUE(difference == bytes.end()) << "first difference at offset " << (difference - bytes.begin());
}

// Runs each GoldenStore test once per file version. The generator makes the test names end in v8
// or v7 instead of an index; googletest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Versions, GoldenStore, ::testing::Values(8, 7),
                         [](const ::testing::TestParamInfo<int>& file) { return "v" + std::to_string(file.param); });

}  // namespace
