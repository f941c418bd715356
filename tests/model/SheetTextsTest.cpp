#include "model/CMeasure.h"
#include "model/SheetTexts.h"
#include "model/TextFormat.h"

#include <gtest/gtest.h>

namespace {

const std::string kNames[8] = {"ポンプ", "B", "", "D", "E", "F", "G", "H"};
const int32_t kUse[8] = {1, 0, 1, 0, 0, 0, 0, 1};

} // namespace

// The sheet marks channels that are not enabled and runs the names on; the
// printed pages and graph headers give every name, a blank between.
TEST(SheetTexts, ChannelNamesLineByStyle)
{
    EXPECT_EQ(ChannelNamesLine(kNames, kUse, 0, ChannelLineStyle::Sheet),
              "CH1:ポンプ              CH2:   ---              CH3:                    CH4:   ---              ");
    EXPECT_EQ(ChannelNamesLine(kNames, kUse, 0, ChannelLineStyle::Printed),
              "CH1:ポンプ               CH2:B                    CH3:                     CH4:D                   ");
}

TEST(SheetTexts, TriggerSettingsLineByStyle)
{
    const double settings[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    EXPECT_EQ(TriggerSettingsLine(kUse, settings, 0, ChannelLineStyle::Sheet),
              "<CH1> [   10], <CH2>   ---  , <CH3> [   30], <CH4>   ---    ");
    EXPECT_EQ(TriggerSettingsLine(kUse, settings, 4, ChannelLineStyle::Printed),
              "<CH5>   ---   ,      <CH6>   ---   ,      <CH7>   ---   ,      <CH8> [    80]       ");
}

// The running maximum over a span: times start where the caller says (now
// on screen, invalid on paper); only value rows inside the span count.
TEST(SheetTexts, RunningMaximumOverASpanWithItsStart)
{
    CMeasure m;
    m.m_bChUse[0] = 1;
    const double maxima[] = {5, 9, 9, 30};
    for (int r = 0; r < 4; ++r) {
        const CTimeEx t(2014, 8, 17, 10, r, 0);
        CInterval& row = m.m_intervals.ElementAt(m.m_intervals.FindOrAdd(t));
        row.m_tm = t;
        row.m_dMax[0] = maxima[r];
    }
    const RunningMax inner = RunningMaximum(m, 1, 2, CTimeEx::Invalid());
    EXPECT_EQ(inner.value[0], 9);
    EXPECT_EQ(inner.time[0], CTimeEx(2014, 8, 17, 10, 1, 0));
    const RunningMax none = RunningMaximum(m, 2, 1, CTimeEx::Invalid());
    EXPECT_EQ(none.value[0], 0);
    EXPECT_FALSE(none.time[0].IsValid());
    EXPECT_TRUE(MaximumLine(m, inner, 0).starts_with("<CH1>17日10:01:00 [    9], "));
}

TEST(SheetTexts, IntervalCellTextAndPadding)
{
    CInterval row;
    row.m_dCur[2] = 2401;
    row.m_dMin[2] = 12.9;
    EXPECT_EQ(IntervalCellText(row, 2, 0), "OVER");
    EXPECT_EQ(IntervalCellText(row, 2, 1), "12");
    row.m_nKind = CInterval::kindOutage;
    EXPECT_EQ(IntervalCellText(row, 2, 1), "OFF");
    row.m_nKind = CInterval::kindRecovery;
    EXPECT_EQ(IntervalCellText(row, 2, 2), "ON");
    EXPECT_EQ(PadRight("全角", 6), "全角  ");
    EXPECT_EQ(FormatText("%05.1f|%s", 3.14159, "x"), "003.1|x");
}
