/*
 * Checks how a CPrintPlan cuts a measurement into numbered pages. A test builds its own
 * measurement, describes the job with Request, has Plan build the pages and compares them with
 * what SheetPage spells out. An interval sheet is printed as two sections, A with channel offset 0
 * and B with offset 4, and the page number within a section starts again at 1. Row, line and group
 * ranges in a page are half-open indices into the whole measurement, not into the printed range.
 */
#include <gtest/gtest.h>

#include "print/CPrintPlan.h"
#include "tests/print/PrintTestData.h"

using namespace PrintTestData;

namespace {

// A page height that gives n rows per page with zero margins.
int HeightFor(int n)
{
    // Inverse of RowsPerPage: a line is 50 high and 11 lines go to the header block, so 40 rows
    // need 51 * 50 = 2550.
    return (n + 11) * 50;
}

CPrintRequest Request(unsigned targets, const CTimeEx& from, const CTimeEx& to, int rowsPerPage)
{
    CPrintRequest request;
    request.targets = targets;
    request.from = from;
    request.to = to;
    request.pageHeight = HeightFor(rowsPerPage);
    return request;
}

// The check is EXPECT because ASSERT returns without a value and cannot be used in a function that
// returns one. A refused job therefore gives a default plan and the test runs on, which is why
// callers assert PageCount before they read pages.
CPrintPlan Plan(const CMeasure& m, const CPrintRequest& request)
{
    std::string error;
    std::optional<CPrintPlan> plan = CPrintPlan::Build(m, request, &error);
    EXPECT_TRUE(plan.has_value()) << error;
    return plan.value_or(CPrintPlan());
}

// The line range counts lines of the outage list, title and column header included; it stays 0, 0
// on a page that carries none of the list.
CPrintPage SheetPage(CPageKind kind, int sectionPage, int chOffset, int rowBegin, int rowEnd, int lineBegin = 0,
                     int lineEnd = 0)
{
    return {kind, sectionPage, chOffset, rowBegin, rowEnd, lineBegin, lineEnd};
}

} // namespace

TEST(CPrintPlanTest, RowsPerPageFromPageHeightMarginsAndLineHeight)
{
    // The last two cases sit on either side of the limit: 600 / 50 = 12 lines leave one row after
    // the 11 header lines, while 599 / 50 truncates to 11 and leaves none.
    struct Case {
        int height, top, bottom, expected;
    } const cases[] = {
        {2970, 0, 0, 48},      // A4 portrait, no margins: 59 lines less the header block
        {2970, 200, 200, 40},  // 2570 / 50 = 51
        {2970, 100, 149, 43},  // 2721 / 50 = 54 (integer division)
        {600, 0, 0, 1},
        {599, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CPrintRequest request;
        request.pageHeight = c.height;
        request.marginTop = c.top;
        request.marginBottom = c.bottom;
        EXPECT_EQ(CPrintPlan::RowsPerPage(request), c.expected) << c.height << " " << c.top << " " << c.bottom;
    }
}

TEST(CPrintPlanTest, APageWithoutRoomForOneRowIsRefusedWithAMessage)
{
    CPrintRequest request = Request(PrintTarget::All, RowTime(0), RowTime(3), 1);
    // The height of 600 holds exactly one row, so this margin is enough to break it: 500 / 50 = 10
    // lines, fewer than the header block alone.
    request.marginTop = 100;
    std::string error;
    EXPECT_FALSE(CPrintPlan::Build(Rows(4), request, &error).has_value());
    EXPECT_EQ(error, CPrintPlan::kNoRowFits);
}

TEST(CPrintPlanTest, HundredRowsThreeOutagesFortyRowsNoTriggersMakeNinePages)
{
    const CMeasure m = Rows(100, 3);
    const CPrintPlan plan = Plan(m, Request(PrintTarget::All, RowTime(0), RowTime(99), 40));
    EXPECT_EQ(plan.RowsPerPage(), 40);
    EXPECT_EQ(plan.PagesIntvA(), 3);
    EXPECT_EQ(plan.PagesIntvB(), 3);
    EXPECT_EQ(plan.PagesTrig(), 1);
    ASSERT_EQ(plan.PageCount(), 9);
    const CPrintPage expected[] = {
        {CPageKind::IntervalGraph, 1, 0, 0, 0, 0, 0},
        SheetPage(CPageKind::IntervalSheet, 1, 0, 0, 40),
        SheetPage(CPageKind::IntervalSheet, 2, 0, 40, 80),
        SheetPage(CPageKind::IntervalSheet, 3, 0, 80, 100),
        SheetPage(CPageKind::IntervalSheet, 1, 4, 0, 40),
        SheetPage(CPageKind::IntervalSheet, 2, 4, 40, 80),
        SheetPage(CPageKind::IntervalSheet, 3, 4, 80, 100, 0, 5),
        {CPageKind::TriggerGraph, 1, 0, 0, 0, 0, 0},
        SheetPage(CPageKind::TriggerSheet, 1, 0, 0, 0),
    };
    // Pages are numbered from 1, the array from 0.
    for (int p = 1; p <= 9; ++p)
        EXPECT_EQ(plan.Page(p), expected[p - 1]) << "page " << p;
}

TEST(CPrintPlanTest, OnlyTheRowsInsideTheRangeArePrinted)
{
    CMeasure m = Rows(0);
    AddRow(m, At(10, 0));
    AddRow(m, At(10, 15));
    AddRow(m, At(10, 30));
    const CPrintPlan plan = Plan(m, Request(PrintTarget::IntervalSheet, At(10, 5), At(10, 20), 40));
    ASSERT_EQ(plan.PageCount(), 2);
    EXPECT_EQ(plan.Page(1), SheetPage(CPageKind::IntervalSheet, 1, 0, 1, 2));
    // Without outages the list still takes two lines, its title and its header.
    EXPECT_EQ(plan.Page(2), SheetPage(CPageKind::IntervalSheet, 1, 4, 1, 2, 0, 2));
}

TEST(CPrintPlanTest, RangeEndsOnARowOrBetweenRows)
{
    const CMeasure m = Rows(10);
    // A span includes both ends, unlike the row range of a page. An empty span has last = first -
    // 1: between rows 4 and 5 the first row not before the start is 5 and the last not after the
    // end is 4. Before all rows this gives 0, -1 and after ten rows 10, 9.
    struct Case {
        CTimeEx from, to;
        CRowSpan expected;
    } const cases[] = {
        {RowTime(0), RowTime(9), {0, 9}},
        {RowTime(2), RowTime(5), {2, 5}},
        {RowTime(2) + CTimeSpanEx::FromSeconds(1), RowTime(5) - CTimeSpanEx::FromSeconds(1), {3, 4}},
        {RowTime(4) + CTimeSpanEx::FromSeconds(1), RowTime(5) - CTimeSpanEx::FromSeconds(1), {5, 4}},
        {RowTime(-5), RowTime(-1), {0, -1}},
        {RowTime(20), RowTime(30), {10, 9}},
    };
    for (const Case& c : cases) {
        const CRowSpan span = IntervalRowsInRange(m.m_intervals, c.from, c.to);
        EXPECT_EQ(span.first, c.expected.first) << c.from.GetText();
        EXPECT_EQ(span.last, c.expected.last) << c.to.GetText();
    }
}

TEST(CPrintPlanTest, OnlyTheTriggerSheetMakesPageOneATriggerSheetPage)
{
    const CMeasure m = Rows(5, 2);
    const CPrintPlan plan = Plan(m, Request(PrintTarget::TriggerSheet, RowTime(0), RowTime(4), 40));
    ASSERT_EQ(plan.PageCount(), 1);
    EXPECT_EQ(plan.Page(1).kind, CPageKind::TriggerSheet);
    // A target that was not asked for counts zero pages, even though the measurement has rows and
    // outages.
    EXPECT_EQ(plan.PagesIntvA(), 0);
    EXPECT_EQ(plan.PagesIntvB(), 0);
}

// Four enabled channels: section A carries the outage list after its rows
// and counts the pages it needs; section B has empty groups and the list again.
TEST(CPrintPlanTest, FourChannelsPutTheOutageListInBothSections)
{
    // The number of enabled channels decides, not which ones they are: 5 and 7 lie beyond the
    // first four.
    const CMeasure m = Rows(38, 4, {1, 2, 5, 7});
    const CPrintPlan plan = Plan(m, Request(PrintTarget::IntervalSheet, RowTime(0), RowTime(37), 40));
    EXPECT_EQ(plan.PagesIntvA(), 2);
    EXPECT_EQ(plan.PagesIntvB(), 2);
    ASSERT_EQ(plan.PageCount(), 4);
    EXPECT_EQ(plan.Page(1), SheetPage(CPageKind::IntervalSheet, 1, 0, 0, 38, 0, 2));
    EXPECT_EQ(plan.Page(2), SheetPage(CPageKind::IntervalSheet, 2, 0, 38, 38, 2, 6));
    EXPECT_EQ(plan.Page(3), SheetPage(CPageKind::IntervalSheet, 1, 4, 0, 38, 0, 2));
    EXPECT_EQ(plan.Page(4), SheetPage(CPageKind::IntervalSheet, 2, 4, 38, 38, 2, 6));
}

TEST(CPrintPlanTest, FiveChannelsKeepTheOutageListOutOfSectionA)
{
    const CMeasure m = Rows(38, 4, {1, 2, 3, 4, 5});
    const CPrintPlan plan = Plan(m, Request(PrintTarget::IntervalSheet, RowTime(0), RowTime(37), 40));
    // Section A has just its 38 rows; section B needs 38 + 2 + 4 = 44 lines and so a second page.
    EXPECT_EQ(plan.PagesIntvA(), 1);
    EXPECT_EQ(plan.PagesIntvB(), 2);
}

TEST(CPrintPlanTest, ExactMultipleOfRowsPerPageHasNoEmptyTrailingPage)
{
    const CMeasure m = Rows(80);
    const CPrintPlan plan = Plan(m, Request(PrintTarget::IntervalSheet, RowTime(0), RowTime(79), 40));
    EXPECT_EQ(plan.PagesIntvA(), 2);
    EXPECT_EQ(plan.PagesIntvB(), 3);  // 80 rows + title + header
    EXPECT_EQ(plan.Page(2), SheetPage(CPageKind::IntervalSheet, 2, 0, 40, 80));
}

TEST(CPrintPlanTest, EmptyRangeStillPrintsOnePagePerSection)
{
    const CMeasure m = Rows(10);
    // The mask leaves the interval sheet and the trigger sheet.
    const CPrintPlan plan = Plan(m, Request(PrintTarget::All & ~PrintTarget::IntervalGraph & ~PrintTarget::TriggerGraph,
                                            RowTime(20), RowTime(30), 40));
    ASSERT_EQ(plan.PageCount(), 3);
    // The range starts after the last of ten rows, so the empty row range stands at 10, 10 rather
    // than 0, 0.
    EXPECT_EQ(plan.Page(1), SheetPage(CPageKind::IntervalSheet, 1, 0, 10, 10));
    EXPECT_EQ(plan.Page(2), SheetPage(CPageKind::IntervalSheet, 1, 4, 10, 10, 0, 2));
    EXPECT_EQ(plan.Page(3), SheetPage(CPageKind::TriggerSheet, 1, 0, 0, 0));
}

// Ten rows per page and four merged groups of three lines: the fourth group
// starts after nine lines, so all four fit one page and no empty page follows.
TEST(CPrintPlanTest, FourMergedGroupsOnTenRowsPerPageMakeOnePage)
{
    CMeasure m = Rows(4);
    for (int g = 0; g < 4; ++g) {
        // The second trigger occurs while the first is still running, which merges the two; the
        // next pair starts five minutes after both have recovered and forms a group of its own.
        m.m_triggers.Add(Trigger(1, At(11, 10 * g), At(11, 10 * g + 5)));
        m.m_triggers.Add(Trigger(2, At(11, 10 * g + 1), At(11, 10 * g + 5)));
    }
    GroupTriggers(m);
    ASSERT_EQ(m.m_grpStd.GetSize(), 4);
    const CPrintPlan plan = Plan(m, Request(PrintTarget::TriggerSheet, At(10, 0), At(12, 0), 10));
    EXPECT_EQ(plan.PagesTrig(), 1);
    ASSERT_EQ(plan.PageCount(), 1);
    EXPECT_EQ(plan.Page(1), SheetPage(CPageKind::TriggerSheet, 1, 0, 0, 4));
}

TEST(CPrintPlanTest, TriggerGroupsAreNeverSplitAcrossPages)
{
    CMeasure m = Rows(1);
    // Each trigger lasts 30 seconds and the next comes a minute later, so none merge and there are
    // seven groups.
    for (int g = 0; g < 7; ++g)
        m.m_triggers.Add(Trigger(1 + g % 8, At(11, g), At(11, g, 30)));
    GroupTriggers(m);
    // Two lines each: five groups reach ten lines on a page of nine rows.
    const CPrintPlan plan = Plan(m, Request(PrintTarget::TriggerSheet, At(10, 0), At(12, 0), 9));
    ASSERT_EQ(plan.PageCount(), 2);
    EXPECT_EQ(plan.Page(1), SheetPage(CPageKind::TriggerSheet, 1, 0, 0, 5));
    EXPECT_EQ(plan.Page(2), SheetPage(CPageKind::TriggerSheet, 2, 0, 5, 7));
}

TEST(CPrintPlanTest, TriggerGroupsOutsideTheRangeAreSkipped)
{
    CMeasure m = Rows(1);
    m.m_triggers.Add(Trigger(1, At(9, 0), At(9, 30)));     // recovered before the range
    m.m_triggers.Add(Trigger(2, At(10, 0), At(10, 40)));   // inside
    m.m_triggers.Add(Trigger(3, At(12, 30), At(12, 40)));  // occurred after the end
    m.m_triggers.Add(Trigger(4, At(10, 50), At(13, 0)));   // runs past the end, after FindLastTo
    GroupTriggers(m);
    const CTimeEx from = At(10, 30);
    const CTimeEx to = At(12, 0);
    struct Case {
        int group;
        bool inRange;
    } const cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    // Overlapping the range is enough: group 1 occurs before 10:30 but recovers at 10:40, and
    // group 3 recovers only after the end.
    for (const Case& c : cases)
        EXPECT_EQ(CPrintPlan::GroupInRange(m.m_grpStd.GetAt(c.group), from, to), c.inRange) << c.group;
    const CPrintPlan plan = Plan(m, Request(PrintTarget::TriggerSheet, from, to, 40));
    // Groups 0 .. FindLastTo(to) = 2 are looked at: only group 1 prints.
    ASSERT_EQ(plan.PageCount(), 1);
    // The span runs from the first group in range to the last one looked at, so it covers group 2
    // although GroupInRange rejects it, and leaves out group 3 although GroupInRange accepts it.
    EXPECT_EQ(plan.Page(1), SheetPage(CPageKind::TriggerSheet, 1, 0, 1, 3));
}

TEST(CPrintPlanTest, AGroupThatNeverRecoveredIsInRangeOnceItOccurred)
{
    CMeasure m = Rows(1);
    // An invalid recovery time means the group is still running: it occurred at 10:10, so it
    // reaches into 10:30 to 11:00, but a range ending at 10:00 closes before it occurs.
    m.m_triggers.Add(Trigger(1, At(10, 10), CTimeEx::Invalid()));
    GroupTriggers(m);
    EXPECT_TRUE(CPrintPlan::GroupInRange(m.m_grpStd.GetAt(0), At(10, 30), At(11, 0)));
    EXPECT_FALSE(CPrintPlan::GroupInRange(m.m_grpStd.GetAt(0), At(9, 0), At(10, 0)));
}
