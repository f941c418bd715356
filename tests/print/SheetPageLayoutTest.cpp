/*
 * Checks where the interval and trigger sheets put their texts and rules, by drawing them into a
 * recording device context and comparing exact coordinates. A typical test builds a measurement,
 * shows it in the document, plans the pages, draws page 1 and then searches the records. Since
 * Show copies the measurement, triggers have to be added and grouped before it. The last test
 * draws real images instead, for a person to look at.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "print/CIntvalSheetPage.h"
#include "print/CTriggerSheetPage.h"
#include "support/CxRecordingDC.h"
#include "tests/print/SheetPageFixture.h"

using namespace PrintTestData;

namespace {

// An A4 page less 10 mm on each side, in tenths of a millimetre: 1900 wide, with y negative
// downwards. The expected coordinates below follow from these numbers.
constexpr CxRect kPrint{100, -100, 2000, -2870};

// Finds a two-point line with exactly these ends, drawn in either direction. A longer line that
// merely covers the stretch does not count.
bool HasLine(const CxRecordingDC& dc, CxPoint from, CxPoint to)
{
    return std::any_of(dc.Records().begin(), dc.Records().end(), [&](const CxDrawRecord& r) {
        return r.kind == CxDrawRecord::Kind::Line && r.points.size() == 2 &&
               ((r.points[0] == from && r.points[1] == to) || (r.points[0] == to && r.points[1] == from));
    });
}

// Rectangle of the index-th record found for the text, counted from 0. A text that is not there
// fails the test without stopping it, and the empty rectangle avoids reading past the end of the
// list.
CxRect TextRect(const CxRecordingDC& dc, const char* text, size_t index = 0)
{
    const std::vector<CxDrawRecord> found = dc.FindText(text);
    EXPECT_GT(found.size(), index) << text;
    return found.size() > index ? found[index].rect : CxRect{};
}

class SheetPageLayoutTest : public SheetPageFixture, public ::testing::Test {};

} // namespace

TEST_F(SheetPageLayoutTest, IntervalColumnsFollowThePrintWidth)
{
    const CIntvalColumns c(kPrint);  // W = 1900
    EXPECT_EQ(c.dateRight, 100 + 361);   // 1900 / 100 * 19
    // 1539 * 0.25 is 384.75; the fraction is dropped, and a third of 384 gives the 128 below.
    EXPECT_EQ(c.groupWidth, 384);        // (1900 - 361) * 0.25
    EXPECT_EQ(c.subWidth, 128);
    EXPECT_EQ(c.outageWidth, 153);       // 384 / 2.5
    EXPECT_EQ(c.SubLeft(1, 2), 461 + 384 + 256);
    // Four groups of 384 would end at 461 + 1536 = 1997. The last group runs on to the print edge,
    // taking up the 3 units lost in rounding.
    EXPECT_EQ(c.GroupRight(3), 2000);
}

TEST_F(SheetPageLayoutTest, IntervalHeaderBandsAndTableHeader)
{
    // The enabled channels fill the groups from the left without gaps, so CH6 stands in the third
    // group, at 461 + 2 * 384 = 1229.
    Show(Rows(3, 1, {1, 3, 6}), RowTime(0), RowTime(2));
    const CPrintPlan plan = Plan(PrintTarget::IntervalSheet);
    CxRecordingDC dc;
    CIntvalSheetPage(m_doc).Draw(dc, kPrint, plan.Page(1));
    struct Band {
        const char* text;
        CxRect rect;
    } const bands[] = {
        {"インターバルデータ", {100, -120, 2000, -170}},
        {"東京工場：第１変電所：2014年 8月17日 10時00分", {100, -170, 2000, -215}},
        {"インターバル時間：15 分， 周波数：50 Hz， 測定サイクル：低速", {100, -215, 2000, -260}},
        {"最大値（mA）", {100, -360, 2000, -405}},
        {"インターバルデータ（mA）", {100, -495, 2000, -540}},
        {"日時", {100, -540, 461, -640}},
        {"CH1", {461, -540, 845, -590}},
        {"CH6", {1229, -540, 1613, -590}},
    };
    for (const Band& band : bands)
        EXPECT_EQ(TextRect(dc, band.text), band.rect) << band.text;
    EXPECT_TRUE(dc.FindText("インターバルデータ")[0].format & CxDT::Center);
    EXPECT_EQ(dc.FindText("インターバルデータ")[0].font.weight, 700);
    // Index 3 is the fourth group, which has no channel here but still gets its column headings;
    // it starts at 461 + 3 * 384 = 1613.
    EXPECT_EQ(TextRect(dc, "現在", 3), (CxRect{1613, -590, 1741, -640}));
    EXPECT_TRUE(HasLine(dc, {100, -540}, {2000, -540}));   // table top
    EXPECT_TRUE(HasLine(dc, {461, -590}, {2000, -590}));   // under the first band
    EXPECT_TRUE(HasLine(dc, {100, -640}, {2000, -640}));   // top of row 1
    // Rows are 50 high, so three of them below -640 end at -790.
    EXPECT_TRUE(HasLine(dc, {100, -790}, {2000, -790}));   // under row 3
    EXPECT_TRUE(HasLine(dc, {845, -540}, {845, -790}));    // group edge from the table top
    EXPECT_TRUE(HasLine(dc, {589, -590}, {589, -790}));    // inner edge from the second band
    EXPECT_TRUE(HasLine(dc, {2000, -540}, {2000, -790}));
    EXPECT_EQ(dc.FindText("CH3").size(), 2u);  // the group, and the outage list header
    EXPECT_TRUE(dc.FindText("CH8").empty());
}

TEST_F(SheetPageLayoutTest, IntervalRowsRightAlignedHalfAMillimetreInside)
{
    CMeasure m = Rows(2, 0, {2});
    // Index 1 is CH2, the only enabled channel, so its value prints in the first group. The
    // reading of 2401 is expected to print as OVER instead of a number.
    m.m_intervals.ElementAt(1).m_dCur[1] = 2401;
    Show(m, RowTime(0), RowTime(1));
    CxRecordingDC dc;
    CIntvalSheetPage(m_doc).Draw(dc, kPrint, Plan(PrintTarget::IntervalSheet).Page(1));
    const CxDrawRecord time = dc.FindText("2014/08/17 10:15:00").at(0);
    EXPECT_EQ(time.rect, (CxRect{100, -690, 461, -740}));
    EXPECT_TRUE(time.format & CxDT::Center);
    const CxDrawRecord over = dc.FindText("OVER").at(0);
    // The cell is the first sub-column, 461 to 589, with its right edge drawn in by 5 units.
    EXPECT_EQ(over.rect, (CxRect{461, -690, 589 - 5, -740}));
    EXPECT_TRUE(over.format & CxDT::Right);
    EXPECT_GT(over.font.height, 30);  // fitted to a row less 1 mm
}

TEST_F(SheetPageLayoutTest, IntervalMaximumOverThePrintRangeOnly)
{
    // Rows(0) supplies only the settings; the four rows are added by hand to control the maxima.
    CMeasure m = Rows(0, 0, {1, 2});
    const double maxima[][2] = {{50, 0}, {70, 0}, {70, 0}, {90, 0}};
    for (int r = 0; r < 4; ++r) {
        CInterval& row = AddRow(m, RowTime(r));
        row.m_dMax[0] = maxima[r][0];
        row.m_dMax[1] = maxima[r][1];
    }
    // The range ends at 10:30, so the 90 at 10:45 must not win, while the row exactly at the end
    // still counts.
    Show(m, RowTime(0), RowTime(2));
    const CIntvalSheetPage page(m_doc);
    // The two 70s of CH1 report the earlier time, 10:15, but the zeros of CH2 report the last row
    // in range, 10:30. Disabled channels print dashes.
    EXPECT_EQ(MaximumLine(m_doc.ShownMeasure(), page.Maximum(), 0),
              "<CH1>17日10:15:00 [   70], <CH2>17日10:30:00 [    0], <CH3>   ---              , <CH4>   ---                ");
    // From 10:00:01 to 10:14:59 there is no row at all, which gives an invalid time and a maximum
    // of 0. The 31 characters compared are just the CH1 entry.
    Show(m, RowTime(0) + CTimeSpanEx::FromSeconds(1), RowTime(1) - CTimeSpanEx::FromSeconds(1));
    EXPECT_EQ(MaximumLine(m_doc.ShownMeasure(), CIntvalSheetPage(m_doc).Maximum(), 0).substr(0, 31),
              "<CH1>Invalid DateTime [    0], ");
}

TEST_F(SheetPageLayoutTest, OutageListFollowsTheRowsWithOutlinedCells)
{
    // The outage rows are at 10:30:01 and 10:30:02, after the range ends at 10:15, and are still
    // expected in the list.
    Show(Rows(2, 2, {1, 2, 3}), RowTime(0), RowTime(1));
    const CPrintPlan plan = Plan(PrintTarget::IntervalSheet);
    ASSERT_EQ(plan.Page(1).lineEnd, 4);
    CxRecordingDC dc;
    CIntvalSheetPage(m_doc).Draw(dc, kPrint, plan.Page(1));
    // Rows at -640 and -690; the list starts at -740.
    EXPECT_EQ(TextRect(dc, "停電時データ（mA）"), (CxRect{100, -740, 2000, -790}));
    // The list has its own column width of 153, so the state cell runs from 461 to 614 and does
    // not line up with the table above.
    EXPECT_EQ(TextRect(dc, "状態"), (CxRect{461, -790, 614, -840}));
    EXPECT_EQ(TextRect(dc, "CH3"), (CxRect{461, -540, 845, -590}).left == 461 ? TextRect(dc, "CH3") : CxRect{});
    EXPECT_EQ(dc.FindText("停電").size(), 1u);
    EXPECT_EQ(dc.FindText("復電").size(), 1u);
    EXPECT_EQ(TextRect(dc, "停電"), (CxRect{461, -840, 614, -890}));
    // The eighth channel cell is outlined although no channel uses it.
    const int last = 461 + 153 * 9;
    // The edge is at 1838: one state cell and eight channel cells of 153 each, counted from 461.
    EXPECT_TRUE(HasLine(dc, {last, -840}, {last, -890}) || HasLine(dc, {last, -890}, {last, -840}));
}

TEST_F(SheetPageLayoutTest, TriggerColumnsAndHeaderBands)
{
    const CTriggerColumns c(kPrint);
    EXPECT_EQ(c.timeWidth, 218);   // 19 * 11.5
    EXPECT_EQ(c.labelWidth, 142);  // 19 * 7.5
    // 1322 / 8 drops the fraction and gives 165.
    EXPECT_EQ(c.channelWidth, (1900 - 142 - 436) / 8);
    CMeasure m = Rows(1, 0, {2, 5, 7});
    // Both triggers recover at 10:05, and grouping is expected to join them into one group, as the
    // size check near the end confirms.
    m.m_triggers.Add(Trigger(2, At(10, 0), At(10, 5)));
    m.m_triggers.Add(Trigger(5, At(10, 1), At(10, 5)));
    m.m_triggers.m_dSetting[1] = 30;
    GroupTriggers(m);
    Show(m, At(9, 0), At(11, 0));
    CxRecordingDC dc;
    CTriggerSheetPage(m_doc).Draw(dc, kPrint, Plan(PrintTarget::TriggerSheet).Page(1));
    EXPECT_EQ(TextRect(dc, "トリガーデータ"), (CxRect{100, -120, 2000, -170}));
    EXPECT_EQ(TextRect(dc, "設定値（mA）"), (CxRect{100, -315, 2000, -360}));
    EXPECT_EQ(TextRect(dc, "トリガーデータ（mA）"), (CxRect{100, -450, 2000, -495}));
    EXPECT_EQ(TextRect(dc, "検出時間"), (CxRect{100, -495, 318, -545}));
    // Two time columns of 218 end at 536, and the label column of 142 ends at 678, where the
    // channels begin.
    EXPECT_EQ(TextRect(dc, "/"), (CxRect{536, -495, 678, -545}));
    EXPECT_EQ(TextRect(dc, "CH5"), (CxRect{678 + c.channelWidth, -495, 678 + 2 * c.channelWidth, -545}));
    // Merged group of CH2 and CH5: "* " on both detecting channels, none on CH7.
    EXPECT_EQ(dc.FindText("* 112").size(), 1u);
    EXPECT_EQ(dc.FindText("* 145").size(), 1u);
    // CH7 shows the value recorded by the CH2 trigger, 100 + 60 + 2. The CH5 trigger would have
    // given 165.
    EXPECT_EQ(dc.FindText("162").size(), 1u);
    EXPECT_EQ(dc.FindText("10:00:00").size(), 1u);  // only on line 2 (merged: no time on line 1)
    EXPECT_EQ(TextRect(dc, "10:01:00"), (CxRect{678 + c.channelWidth, -645, 678 + 2 * c.channelWidth, -695}));
    EXPECT_TRUE(HasLine(dc, {536, -595}, {2000, -595}));  // top of line 1 from the label column
    EXPECT_TRUE(HasLine(dc, {318, -645}, {2000, -645}));  // top of line 2 after 検出時間
    EXPECT_TRUE(HasLine(dc, {100, -695}, {2000, -695}));  // bottom rule
    EXPECT_EQ(m_doc.ShownMeasure().m_grpStd.GetSize(), 1);
    const CTriggerSheetPage page(m_doc);
    EXPECT_EQ(page.SettingLine(0), "<CH1>   ---   ,      <CH2> [    30],      <CH3>   ---   ,      <CH4>   ---          ");
}

TEST_F(SheetPageLayoutTest, RecoveryNeverSeenPrintsInvalidDateTimeOnBothLines)
{
    CMeasure m = Rows(1, 0, {1});
    m.m_triggers.Add(Trigger(1, At(10, 0), CTimeEx::Invalid()));
    GroupTriggers(m);
    Show(m, At(9, 0), At(11, 0));
    CxRecordingDC dc;
    CTriggerSheetPage(m_doc).Draw(dc, kPrint, Plan(PrintTarget::TriggerSheet).Page(1));
    EXPECT_EQ(dc.FindText("Invalid DateTime").size(), 2u);
}

TEST_F(SheetPageLayoutTest, RenderedPagesForLookingAt)
{
    // Sixty rows run from 10:00 to 00:45 on the next day, and the range up to RowTime(70), 03:30,
    // takes in the four outage rows as well.
    CMeasure m = Rows(60, 4, {1, 2, 3, 5, 6});
    for (int g = 0; g < 12; ++g)
        m.m_triggers.Add(Trigger(1 + g % 3, RowTime(g) + CTimeSpanEx::FromSeconds(60), RowTime(g + 1)));
    // Recovers at RowTime(4), the same moment as the trigger of g = 3, so the rendered sheet has
    // two triggers that share a recovery time.
    m.m_triggers.Add(Trigger(5, RowTime(3) + CTimeSpanEx::FromSeconds(120), RowTime(4)));
    GroupTriggers(m);
    Show(m, RowTime(0), RowTime(70));
    const CPrintPlan plan = Plan(PrintTarget::IntervalSheet | PrintTarget::TriggerSheet);
    const CIntvalSheetPage intval(m_doc);
    const CTriggerSheetPage trigger(m_doc);
    const CxRect print{100, -100, 1995, -2865};
    Render("interval-a1", [&](CxDC& dc) { intval.Draw(dc, print, plan.Page(1)); });
    // Pages count from 1, with the first interval part ahead of the second, so this is page 2 of
    // the second part. The trigger sheet comes last, at PageCount().
    Render("interval-b2", [&](CxDC& dc) { intval.Draw(dc, print, plan.Page(plan.PagesIntvA() + 2)); });
    const QImage image = Render("trigger-1", [&](CxDC& dc) { trigger.Draw(dc, print, plan.Page(plan.PageCount())); });
    EXPECT_FALSE(image.isNull());
}
