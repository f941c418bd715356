/*
 * Checks the cell texts, headings and tints of the interval, outage and trigger lists against
 * small measurements built by hand. A list is rebuilt from a measurement and then asked for its
 * cells with that same measurement. Outage rows and trigger groups must be derived before the
 * rebuild, which BuildOutages() and SetTriggers() see to. The last test compares the trigger
 * list's own mapping of rows to groups with the one the group collection provides.
 */
#include "sheets/CIntervalList.h"
#include "sheets/COutageList.h"
#include "sheets/CTriggerList.h"
#include "tests/sheets/SheetFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Captions(const CSheetList& list)
{
    std::vector<std::string> captions;
    for (int c = 0; c < list.ColumnCount(); ++c)
        captions.push_back(list.Caption(c));
    return captions;
}

std::vector<std::string> RowTexts(const CSheetList& list, const CMeasure& measure, int row)
{
    std::vector<std::string> texts;
    for (int c = 0; c < list.ColumnCount(); ++c)
        texts.push_back(list.CellText(measure, row, c));
    return texts;
}

using Texts = std::vector<std::string>;

class IntervalListTest : public ::testing::Test {
protected:
    // One row of each kind: values at 10:00, an outage at 10:15 and a recovery at 10:30. The
    // enabled channels have the indexes 0, 2 and 5, which AddRow() adds to the base, so CH6 of the
    // first row is 10 + 5 = 15.
    void SetUp() override
    {
        EnableChannels(m_measure, {1, 3, 6});
        AddRow(m_measure, 0, 10);
        AddRow(m_measure, 15, 20, CInterval::kindOutage);
        AddRow(m_measure, 30, 30, CInterval::kindRecovery);
        m_measure.BuildOutages();
        m_intervals.Rebuild(m_measure);
        m_outages.Rebuild(m_measure);
    }

    CMeasure m_measure;
    CIntervalList m_intervals;
    COutageList m_outages;
};

TEST_F(IntervalListTest, ChannelsOneThreeAndSixGiveThreeGroupsWithTheirNumbersInTheHeader)
{
    // One date column and three columns for each of the three channels: 1 + 3 * 3 = 10. The groups
    // start at columns 1, 4 and 7.
    ASSERT_EQ(m_intervals.ColumnCount(), 10);
    EXPECT_EQ(Captions(m_intervals), (Texts{"日時", "現在値", "1\n最小値", "最大値", "現在値", "3\n最小値", "最大値",
                                            "現在値", "6\n最小値", "最大値"}));
    // The stored heading is the shown caption with one more digit in front: "03\n最小値" is stored
    // where Captions() gives "3\n最小値". The CSV name is separate and names the channel in full.
    const struct {
        int column;
        const char* stored;
        const char* csvName;
        int width;
        CSheetList::Align align;
    } columns[] = {
        {0, "4日時", "日時", 130, CSheetList::Align::left},
        {1, "1現在値", "CH1 現在値", 70, CSheetList::Align::right},
        {2, "01\n最小値", "CH1 最小値", 70, CSheetList::Align::right},
        {3, "4最大値", "CH1 最大値", 70, CSheetList::Align::right},
        {5, "03\n最小値", "CH3 最小値", 70, CSheetList::Align::right},
        {9, "4最大値", "CH6 最大値", 70, CSheetList::Align::right},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(m_intervals.ColumnAt(c.column).stored, c.stored);
        EXPECT_EQ(m_intervals.ColumnAt(c.column).csvName, c.csvName);
        EXPECT_EQ(m_intervals.ColumnAt(c.column).width, c.width);
        EXPECT_EQ(m_intervals.ColumnAt(c.column).align, c.align);
    }
    EXPECT_EQ(RowTexts(m_intervals, m_measure, 0),
              (Texts{"2024/05/01 10:00:00", "10", "9", "11", "12", "11", "13", "15", "14", "16"}));
}

TEST_F(IntervalListTest, EverySecondChannelGroupIsTinted)
{
    for (int column = 0; column < m_intervals.ColumnCount(); ++column) {
        // Columns 4 to 6 belong to CH3, the second group. Tinting goes by the position of the
        // group and not by channel number, as CH1 and CH3 are both odd.
        const bool ch3Group = column >= 4 && column <= 6;
        EXPECT_EQ(m_intervals.CellTint(m_measure, 0, column).has_value(), ch3Group) << column;
    }
    EXPECT_EQ(m_intervals.CellTint(m_measure, 0, 5), CSheetList::Tint(0xE6FFE6));
}

// These rows hold numbers as well, but the kind of the row decides: an outage reads OFF and a
// recovery ON.
TEST_F(IntervalListTest, OutageAndRecoveryRowsShowOffAndOnInEveryChannelCell)
{
    EXPECT_EQ(RowTexts(m_intervals, m_measure, 1),
              (Texts{"2024/05/01 10:15:00", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF"}));
    EXPECT_EQ(RowTexts(m_intervals, m_measure, 2),
              (Texts{"2024/05/01 10:30:00", "ON", "ON", "ON", "ON", "ON", "ON", "ON", "ON", "ON"}));
}

TEST_F(IntervalListTest, OutageListHasAColumnPerEnabledChannelWithItsPresentValue)
{
    EXPECT_EQ(Captions(m_outages), (Texts{"日時", "状態", "CH1", "CH3", "CH6"}));
    // The 10:00 row holds ordinary values and is left out, so two of the three rows remain.
    ASSERT_EQ(m_outages.RowCount(), 2);
    EXPECT_EQ(RowTexts(m_outages, m_measure, 0), (Texts{"2024/05/01 10:15:00", "停電", "20", "22", "25"}));
    EXPECT_EQ(RowTexts(m_outages, m_measure, 1), (Texts{"2024/05/01 10:30:00", "復電", "30", "32", "35"}));
    EXPECT_FALSE(m_outages.CellTint(m_measure, 0, 3).has_value());
}

TEST(IntervalListValues, ValueRuleAndCellsOutsideTheRows)
{
    // Values from 2401 up read OVER; the others lose their fraction towards zero, so 2400.9 gives
    // 2400 and -1.7 gives -1. A value of -0.5 must come out as "0", without a minus sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {{2401, "OVER"}, {2400.9, "2400"}, {5000, "OVER"}, {-0.5, "0"}, {-1.7, "-1"}, {0, "0"}};
    for (const auto& c : cases) {
        CMeasure measure;
        EnableChannels(measure, {2});
        // AddRow() returns a reference into the measurement, so this changes the stored row. Index
        // 1 is CH2, the sole enabled channel, and so the first group of the list.
        AddRow(measure, 0, 0).m_dCur[1] = c.value;
        CIntervalList list;
        list.Rebuild(measure);
        EXPECT_EQ(list.CellText(measure, 0, 1), c.text) << c.value;
        // Rows just past the end and before the start give an empty text instead of reading out of
        // range.
        EXPECT_EQ(list.CellText(measure, 1, 1), "");
        EXPECT_EQ(list.CellText(measure, -1, 0), "");
    }
}

TEST(IntervalListValues, AGroupWithoutAnEnabledChannelShowsHyphensAndTheOutageCellIsEmpty)
{
    CMeasure measure;
    EnableChannels(measure, {4});
    AddRow(measure, 0, 1, CInterval::kindOutage);
    measure.BuildOutages();
    CIntervalList intervals;
    COutageList outages;
    intervals.Rebuild(measure);
    outages.Rebuild(measure);
    // With one channel enabled the list has columns 0 to 3, so column 4 would start a second
    // group. The hyphens come before the row kind is considered, since this outage row would read
    // OFF otherwise.
    EXPECT_EQ(intervals.CellText(measure, 0, 4), "---");
    // The outage list has date, state and CH4 at columns 0 to 2, so column 3 has no channel.
    EXPECT_EQ(outages.CellText(measure, 0, 3), "");
}

TEST(IntervalListValues, AMeasurementWithoutRowsGivesEmptyLists)
{
    CMeasure measure;
    EnableChannels(measure, {1, 2});
    CIntervalList intervals;
    COutageList outages;
    intervals.Rebuild(measure);
    outages.Rebuild(measure);
    EXPECT_EQ(intervals.RowCount(), 0);
    // Columns follow the enabled channels and not the rows: 1 + 3 * 2 = 7 even with no data.
    EXPECT_EQ(intervals.ColumnCount(), 7);
    EXPECT_EQ(outages.RowCount(), 0);
}

class TriggerListTest : public ::testing::Test {
protected:
    // Rebuilds the list in the given order and returns its cells line by line. The order is set
    // first so that the rebuild uses it, and repeated calls start from a new set of rows. The
    // triggers must be in place in m_measure beforehand.
    std::vector<Texts> Lines(int order)
    {
        m_list.SetOrder(order);
        m_list.Rebuild(m_measure);
        std::vector<Texts> lines;
        for (int r = 0; r < m_list.RowCount(); ++r)
            lines.push_back(RowTexts(m_list, m_measure, r));
        return lines;
    }

    CMeasure m_measure;
    CTriggerList m_list;
};

TEST_F(TriggerListTest, MergedGroupOfChannelsTwoAndFiveWithTwoFiveAndSevenEnabled)
{
    EnableChannels(m_measure, {2, 5, 7});
    // Both triggers recover at 10:05, which makes them one group of three lines: values, maxima
    // and a detection time for each detecting channel.
    SetTriggers(m_measure, {MakeTrigger(1, 2, At(10, 0), At(10, 5)), MakeTrigger(2, 5, At(10, 1, 30), At(10, 5))});
    const std::vector<Texts> lines = Lines(0);
    EXPECT_EQ(Captions(m_list), (Texts{"検出時間", "検出OFF時間", "", "CH2", "CH5", "CH7"}));
    ASSERT_EQ(lines.size(), 3u);
    // CH2 takes 200 + 1 from its own trigger and CH5 takes 500 + 4 from the second. CH7 detected
    // nothing and shows 200 + 6 from the first trigger.
    EXPECT_EQ(lines[0], (Texts{"2024/05/01", "2024/05/01", "検出値", "201", "504", "206"}));
    // The first cell is blank because a merged group has no single detection time; the times stand
    // in the third line instead.
    EXPECT_EQ(lines[1], (Texts{"", "10:05:00", "最大値", "251", "554", "256"}));
    EXPECT_EQ(lines[2], (Texts{"", "", "検出時間", "10:00:00", "10:01:30", ""}));

    const auto pink = CSheetList::Tint(CTriggerList::kDetectingTint);
    const auto green = CSheetList::Tint(CTriggerList::kDetectedTint);
    const auto yellow = CSheetList::Tint(CTriggerList::kTimesTint);
    const auto grey = CSheetList::Tint(CTriggerList::kLabelTint);
    // Pink marks the detecting channels CH2 and CH5, and just in the line of detected values. An
    // empty optional means that the cell has no tint of its own, and that is expected as well.
    const std::vector<CSheetList::Tint> expected[] = {
        {green, green, grey, pink, pink, green},
        {std::nullopt, std::nullopt, grey, std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, yellow, yellow, yellow, yellow},
    };
    for (int line = 0; line < 3; ++line) {
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(m_list.CellTint(m_measure, line, column), expected[line][static_cast<std::size_t>(column)])
                << line << "," << column;
    }
}

TEST_F(TriggerListTest, ADetectingChannelThatIsNotEnabledGetsNoPinkCell)
{
    EnableChannels(m_measure, {1, 2});
    SetTriggers(m_measure, {MakeTrigger(1, 4, At(10, 0), At(10, 5))});
    const std::vector<Texts> lines = Lines(0);
    ASSERT_EQ(lines.size(), 2u);
    // The values come from the trigger on channel 4, which has no column here: 450 is 400 + 50 + 0
    // and 451 is 400 + 50 + 1.
    EXPECT_EQ(lines[1], (Texts{"10:00:00", "10:05:00", "最大値", "450", "451"}));
    for (int column = 3; column < 5; ++column)
        EXPECT_EQ(m_list.CellTint(m_measure, 0, column), CSheetList::Tint(CTriggerList::kDetectedTint));
}

TEST_F(TriggerListTest, TheThreeOrdersShowTheirOwnGroups)
{
    EnableChannels(m_measure, {1, 2, 3});
    // Record order 1, 2, 3; occurrence order 3, 1, 2; recovery order 2, 3, 1.
    SetTriggers(m_measure, {MakeTrigger(1, 1, At(10, 1), At(10, 30)), MakeTrigger(2, 2, At(10, 2), At(10, 10)),
                            MakeTrigger(3, 3, At(10, 0), At(10, 20))});
    // Order 0 goes by recovery, 1 by record and 2 by occurrence. The occurrence times identify the
    // triggers: 10:02, 10:00, 10:01 stands for triggers 2, 3, 1. An unknown order such as 7 gives
    // the same result as 2, yet Order() still returns 7.
    const struct {
        int order;
        Texts occurTimes;
    } cases[] = {
        {0, {"10:02:00", "10:00:00", "10:01:00"}},
        {1, {"10:01:00", "10:02:00", "10:00:00"}},
        {2, {"10:00:00", "10:01:00", "10:02:00"}},
        {7, {"10:00:00", "10:01:00", "10:02:00"}},
    };
    for (const auto& c : cases) {
        const std::vector<Texts> lines = Lines(c.order);
        ASSERT_EQ(lines.size(), 6u);
        Texts occurTimes;
        for (std::size_t group = 0; group < 3; ++group)
            occurTimes.push_back(lines[2 * group + 1][0]);
        EXPECT_EQ(occurTimes, c.occurTimes) << c.order;
        EXPECT_EQ(m_list.Order(), c.order);
    }
}

TEST_F(TriggerListTest, AnInvalidRecoveryTimeShowsHyphens)
{
    EnableChannels(m_measure, {1});
    // The recovery time is the invalid one, so both halves of its column, date and time of day,
    // must show hyphens.
    SetTriggers(m_measure, {MakeTrigger(1, 1, At(10, 0), CTimeEx::Invalid())});
    const std::vector<Texts> lines = Lines(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][1], "----/--/--");
    EXPECT_EQ(lines[1][1], "--:--:--");
}

TEST_F(TriggerListTest, OverValuesAndRowsOutsideTheList)
{
    EnableChannels(m_measure, {1});
    CTrigger trigger = MakeTrigger(1, 1, At(10, 0), At(10, 5));
    // Changed before SetTriggers(), because the braces copy the trigger. The limits are those of
    // the interval list: 2401 is over, 2400.9 is cut to 2400.
    trigger.m_dOccur[0] = 2401;
    trigger.m_dRecover[0] = 2400.9;
    SetTriggers(m_measure, {trigger});
    const std::vector<Texts> lines = Lines(0);
    EXPECT_EQ(lines[0][3], "OVER");
    EXPECT_EQ(lines[1][3], "2400");
    EXPECT_EQ(m_list.CellText(m_measure, 2, 0), "");
    EXPECT_FALSE(m_list.CellTint(m_measure, 2, 2).has_value());
}

TEST_F(TriggerListTest, RowsMapToGroupsAsLineToGroupDoes)
{
    EnableChannels(m_measure, {1, 2});
    // 300 recoveries, every third one shared by two channels (a merged group).
    CMeasure& m = m_measure;
    m.m_triggers.RemoveAll();
    // Recoveries lie one minute apart. For i = 0, 3, 6 and so on a second trigger shares the time,
    // which gives 400 triggers in 300 groups, 100 of them merged. With three lines for a merged
    // group and two for the others, the list has 100 * 3 + 200 * 2 = 700 rows.
    for (int i = 0; i < 300; ++i) {
        const CTimeEx recover = CTimeEx(2024, 5, 1, 0, 0, 0) + CTimeSpanEx::FromSeconds(60 * i);
        m.m_triggers.Add(MakeTrigger(2 * i, 1, recover, recover));
        if (i % 3 == 0)
            m.m_triggers.Add(MakeTrigger(2 * i + 1, 2, recover, recover));
    }
    DeriveAll(m);
    EXPECT_EQ(m.m_grpStd.GetSize(), 300);
    m_list.SetOrder(0);
    m_list.Rebuild(m);
    ASSERT_EQ(m_list.RowCount(), m.m_grpStd.LineCount(0, 299));
    for (int row = 0; row < m_list.RowCount(); ++row) {
        int expectedLine = 0;
        // Starts at -1, which is no valid line, so a LocateRow() that forgot to set it would fail
        // the comparison below.
        int line = -1;
        const int expected = m.m_grpStd.LineToGroup(row, &expectedLine);
        ASSERT_EQ(m_list.LocateRow(m.m_grpStd, row, line), expected) << row;
        ASSERT_EQ(line, expectedLine) << row;
    }
    int line = 0;
    // The row count itself is the first index past the end, and no group is found for it.
    EXPECT_EQ(m_list.LocateRow(m.m_grpStd, m_list.RowCount(), line), -1);
}

}  // namespace
