/*
 * Checks the texts for the label controls of both sheets without creating a widget.
 * IntervalStatics and TriggerStatics turn a heading and a measure into pairs of control number and
 * text, which the tests look up by number or compare as a whole list. The whole-list comparisons
 * matter for empty data, where a control left out of the list means something different from one
 * given an empty text.
 */
#include "sheets/SheetStatics.h"
#include "tests/sheets/SheetFixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<int, std::string> ByControl(const SheetStatics& statics)
{
    return {statics.begin(), statics.end()};
}

// CH2 has a name in every case, so the interval tests, which leave CH2 disabled, can show that the
// name of a disabled channel is not printed. The trigger test enables CH2 and does expect it.
SheetHeading Heading()
{
    SheetHeading heading{"需要家Ａ", "測定１", {}};
    heading.chNames[0] = "盤１";
    heading.chNames[1] = "unused";
    heading.chNames[2] = "ABC";
    return heading;
}

// Three value rows 15 minutes apart give CH1 a tie and CH3 nothing but zeros. The outage row comes
// last with 3000, larger than any other value, so counting it by mistake would change both
// channels' lines.
class IntervalStaticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_measure.m_tmStart = At(10, 0);
        EnableChannels(m_measure, {1, 3});
        m_measure.m_intervals.m_nIntervalMin = 15;
        m_measure.m_intervals.m_nFreqHz = 60;
        m_measure.m_intervals.m_nCycle = 1;
        const double ch1Max[] = {5, 7, 7};
        for (int r = 0; r < 3; ++r) {
            CInterval& row = AddRow(m_measure, 15 * r, 0);
            row.m_dMax[0] = ch1Max[r];
            row.m_dMax[2] = 0;
        }
        AddRow(m_measure, 45, 3000, CInterval::kindOutage);
    }

    CMeasure m_measure;
};

TEST_F(IntervalStaticsTest, SummaryLines)
{
    const auto texts = ByControl(IntervalStatics(Heading(), m_measure));
    // Twenty columns wide, like a filled entry: "01日10:15:00 [    7]" is 4 + 8 + 1 + 7 bytes in
    // code page 932. Equal widths keep the channels lined up.
    const std::string noChannel = "   ---              ";
    EXPECT_EQ(texts.at(1053), "需要家Ａ：測定１：2024年 5月 1日 10時00分");
    EXPECT_EQ(texts.at(1054), "インターバル時間：15 分， 周波数：60 Hz， 測定サイクル：高速");
    // Names are padded to 20 code-page-932 bytes: "盤１" takes 4.
    EXPECT_EQ(texts.at(1057), "CH1:盤１" + std::string(16, ' ') + "CH2:" + noChannel + "CH3:ABC" +
                                  std::string(17, ' ') + "CH4:" + noChannel);
    EXPECT_EQ(texts.at(1058), "CH5:" + noChannel + "CH6:" + noChannel + "CH7:" + noChannel + "CH8:" + noChannel);
    // CH1: the tie of 7 goes to the earlier row; CH3 stays 0 and reports the
    // last value row (the outage row after it does not count).
    EXPECT_EQ(texts.at(1055), "<CH1>01日10:15:00 [    7], <CH2>" + noChannel + ", <CH3>01日10:30:00 [    0], <CH4>" +
                                  noChannel + "  ");
    EXPECT_EQ(texts.at(1056), "<CH5>" + noChannel + ", <CH6>" + noChannel + ", <CH7>" + noChannel + ", <CH8>" +
                                  noChannel + "  ");
}

TEST_F(IntervalStaticsTest, CycleNames)
{
    // Only 1 and 2 have a name; 0 and 3 test the values on either side of that range.
    const struct {
        int cycle;
        const char* name;
    } cases[] = {{1, "高速"}, {2, "低速"}, {0, "無効"}, {3, "無効"}};
    for (const auto& c : cases) {
        m_measure.m_intervals.m_nCycle = c.cycle;
        const std::string line = ByControl(IntervalStatics(Heading(), m_measure)).at(1054);
        EXPECT_TRUE(line.ends_with(std::string("測定サイクル：") + c.name)) << line;
    }
}

TEST_F(IntervalStaticsTest, RunningMaximumRoundsInItsText)
{
    // Row 0 now holds the largest value. 2500.6 has to appear as 2501, where cutting off the
    // fraction would give 2500.
    m_measure.m_intervals.ElementAt(0).m_dMax[0] = 2500.6;
    const std::string line = ByControl(IntervalStatics(Heading(), m_measure)).at(1055);
    EXPECT_TRUE(line.starts_with("<CH1>01日10:00:00 [ 2501], ")) << line;
}

TEST(IntervalStaticsEmpty, WithoutRowsTheLinesAreEmptyAndTheNamesKeepTheirText)
{
    CMeasure measure;
    EnableChannels(measure, {1});
    const SheetStatics statics = IntervalStatics(Heading(), measure);
    EXPECT_EQ(statics, (SheetStatics{{1053, ""}, {1054, ""}, {1055, ""}, {1056, ""}}));
}

TEST(IntervalStaticsEmpty, OnlyOutageRowsReportNowAndZero)
{
    CMeasure measure;
    EnableChannels(measure, {2});
    AddRow(measure, 0, 50, CInterval::kindOutage);
    // The clock is read before and after the call, so the time reported for "now" can be checked
    // as lying between the two without knowing it exactly.
    const CTimeEx before;
    const RunningMax max = SheetRunningMaximum(measure);
    const CTimeEx after;
    EXPECT_EQ(max.value[1], 0.0);
    EXPECT_TRUE(before <= max.time[1] && max.time[1] <= after);
}

TEST(TriggerStatics, SettingLinesAndTheEmptyCase)
{
    CMeasure measure;
    measure.m_tmStart = At(9, 30);
    EnableChannels(measure, {1, 2, 6});
    SetTriggers(measure, {MakeTrigger(1, 1, At(10, 0), At(10, 5))});
    const auto texts = ByControl(TriggerStatics(Heading(), measure, measure.m_grpStd));
    EXPECT_EQ(texts.at(1053), "需要家Ａ：測定１：2024年 5月 1日 09時30分");
    EXPECT_EQ(texts.at(1055), "<CH1> [   10], <CH2> [   20], <CH3>   ---  , <CH4>   ---    ");
    EXPECT_EQ(texts.at(1056), "<CH5>   ---  , <CH6> [   60], <CH7>   ---  , <CH8>   ---    ");
    EXPECT_TRUE(texts.at(1057).starts_with("CH1:盤１" + std::string(16, ' ') + "CH2:unused"));
    // The trigger sheet has no interval settings line, so 1054 must not be listed at all.
    EXPECT_EQ(texts.count(1054), 0u);

    // Only the groups are emptied while the trigger records remain: the group list passed in
    // decides whether there is anything to show.
    measure.m_grpStd.RemoveAll();
    EXPECT_EQ(TriggerStatics(Heading(), measure, measure.m_grpStd),
              (SheetStatics{{1053, ""}, {1055, ""}, {1056, ""}}));
}

}  // namespace
