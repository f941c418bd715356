/*
 * Draws a time graph into a recording device context and checks the recorded lines, texts and clip
 * against expected coordinates and labels. DrawWindow sets a window and full scale, calls
 * DrawGraph with empty callbacks and hands back the records; TextsIn, TextsOf and TickXs then pick
 * out one row of labels or the tick positions. The y axis grows upwards, so the label rows lie at
 * the plot's bottom minus an offset. The window tests load a time range instead, set the zoom
 * position, call ApplyZoom and then scroll, in that order, since the scroll range follows from the
 * zoom.
 */
#include "graphs/CTimeGraph.h"
#include "support/CxRecordingDC.h"
#include "tests/common/QtTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using Kind = CxDrawRecord::Kind;

// Plot 1800 units wide, so a 30-minute window maps one second to one unit.
constexpr CxRect kPlot{300, 1000, 2100, 200};

// Draws the frame, axes and time axis of a window [from, from + seconds).
std::vector<CxDrawRecord> DrawWindow(const CTimeEx& from, int seconds, int range = 50, CxRect plot = kPlot)
{
    CTimeGraph graph;
    graph.m_tmFrom = from;
    graph.m_tmTo = from + CTimeSpanEx::FromSeconds(seconds);
    graph.m_nRange = range;
    CxRecordingDC dc;
    graph.DrawGraph(dc, plot, [] {}, [] {});
    return dc.Records();
}

// A label row is known by the top of its text box alone: bottom - 15 holds the minute numbers,
// bottom - 65 the hours or dates. The records keep their drawing order, which the callers compare
// too.
std::vector<CxDrawRecord> TextsIn(const std::vector<CxDrawRecord>& records, int top)
{
    std::vector<CxDrawRecord> texts;
    for (const CxDrawRecord& r : records) {
        if (r.kind == Kind::Text && r.rect.top == top)
            texts.push_back(r);
    }
    return texts;
}

std::vector<std::string> TextsOf(const std::vector<CxDrawRecord>& records)
{
    std::vector<std::string> texts;
    for (const CxDrawRecord& r : records)
        texts.push_back(r.text);
    return texts;
}

// x of every minute-row tick (lines from B down to B - 15).
std::vector<int> TickXs(const std::vector<CxDrawRecord>& records, const CxRect& plot = kPlot)
{
    std::vector<int> xs;
    for (const CxDrawRecord& r : records) {
        if (r.kind != Kind::Lines)
            continue;
        // Points come in pairs, one line to a pair, so the loop steps by two; i + 1 < size keeps a
        // lone last point from being read past the end. Testing both y values leaves out frame and
        // grid lines.
        for (std::size_t i = 0; i + 1 < r.points.size(); i += 2) {
            if (r.points[i].y == plot.bottom && r.points[i + 1].y == plot.bottom - 15)
                xs.push_back(r.points[i].x);
        }
    }
    return xs;
}

TEST(CTimeGraphTicks, StepTableAtItsBoundaries)
{
    // Each step appears with the first and last width in seconds that uses it, so a threshold
    // moved by one second fails: 19 still gives 1, 20 gives 2. The final row stands for any longer
    // window, which stays at half a day.
    const struct {
        int w;
        int step;
    } cases[] = {{1, 1},          {19, 1},          {20, 2},          {59, 2},          {60, 5},
                 {179, 5},        {180, 10},        {299, 10},        {300, 30},        {599, 30},
                 {600, 60},       {1799, 60},       {1800, 120},      {3599, 120},      {3600, 300},
                 {10799, 300},    {10800, 600},     {17999, 600},     {18000, 1800},    {35999, 1800},
                 {36000, 3600},   {259199, 3600},   {259200, 14400},  {431999, 14400},  {432000, 21600},
                 {863999, 21600}, {864000, 43200}, {10000000, 43200}};
    for (const auto& c : cases)
        EXPECT_EQ(CTimeGraph::TickStep(c.w), c.step) << c.w;
}

TEST(CTimeGraphSeconds, CountFromTheEpochRoundedToTheSecond)
{
    // m_dt counts days, so 0.4 / 86400 adds 0.4 s. 10.4 s rounds down to 10 and 10.6 s up to 11,
    // which tells rounding from cutting off.
    const struct {
        CTimeEx t;
        int seconds;
    } cases[] = {
        {CTimeEx(2012, 1, 1, 0, 0, 0), 0},
        {CTimeEx(2012, 1, 1, 0, 0, 1), 1},
        {CTimeEx(2012, 1, 2, 0, 0, 0), 86400},
        {CTimeEx(2011, 12, 31, 23, 59, 59), 0},  // before the epoch: placed at it
        {CTimeEx((CTimeEx(2012, 1, 1, 0, 0, 10).m_dt + 0.4 / 86400), CTimeEx::valid), 10},
        {CTimeEx((CTimeEx(2012, 1, 1, 0, 0, 10).m_dt + 0.6 / 86400), CTimeEx::valid), 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTimeGraph::TimeToSeconds(c.t), c.seconds) << c.t.GetText();
    EXPECT_TRUE(CTimeGraph::IsBeforeEpoch(CTimeEx(2011, 12, 31, 23, 59, 59)));
    // An invalid time must not count as early.
    EXPECT_FALSE(CTimeGraph::IsBeforeEpoch(CTimeEx::Invalid()));
}

TEST(CTimeGraphAxes, ValueAxisLabelsEachFullScale)
{
    const struct {
        int range;
        std::vector<std::string> labels;
    } cases[] = {
        {50, {"0", "10", "20", "30", "40", "50"}},
        {100, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {200, {"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200"}},
        {500, {"0", "100", "200", "300", "400", "500"}},
        {1000, {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}},
        {2000, {"0", "200", "400", "600", "800", "1000", "1200", "1400", "1600", "1800", "2000"}},
        {2500, {"0", "250", "500", "750", "1000", "1250", "1500", "1750", "2000", "2250", "2500"}},
    };
    for (const auto& c : cases) {
        const auto records = DrawWindow(CTimeEx(2024, 5, 1, 8, 0, 0), 1800, c.range);
        std::vector<std::string> labels;
        std::size_t grid = 0;
        for (const CxDrawRecord& r : records) {
            // Value labels are told from the other texts by their left edge, 225 units left of the
            // plot.
            if (r.kind == Kind::Text && r.rect.left == kPlot.left - 225) {
                labels.push_back(r.text);
                EXPECT_EQ(r.format & CxDT::Right, CxDT::Right);
            }
            // Dotted lines are the grid; two points make one line, hence the division by two.
            if (r.kind == Kind::Lines && r.pen.style == CxPenStyle::Dot) {
                grid += r.points.size() / 2;
                EXPECT_EQ(r.pen.colour, QColor(170, 170, 170));
                EXPECT_EQ(r.points[1].x, kPlot.right);
            }
        }
        EXPECT_EQ(labels, c.labels) << c.range;
        // Zero and full scale lie on the plot's own edges and get no grid line: range 50 has six
        // labels and four dotted lines.
        EXPECT_EQ(grid, c.labels.size() - 2) << c.range;
    }
    const auto records = DrawWindow(CTimeEx(2024, 5, 1, 8, 0, 0), 1800, 500);
    const auto top = std::find_if(records.begin(), records.end(), [](const CxDrawRecord& r) {
        return r.kind == Kind::Text && r.text == "500";
    });
    ASSERT_NE(top, records.end());
    // The box reaches 100 above and 100 below the plot's top, so its middle is the height of the
    // full-scale value.
    EXPECT_EQ(top->rect, (CxRect{kPlot.left - 225, kPlot.top + 100, kPlot.left - 25, kPlot.top - 100}));
    const auto unit = std::find_if(records.begin(), records.end(), [](const CxDrawRecord& r) {
        return r.kind == Kind::Text && r.text == "(mA)";
    });
    ASSERT_NE(unit, records.end());
    EXPECT_EQ(unit->rect, (CxRect{kPlot.left - 90, kPlot.top + 85, kPlot.left - 10, kPlot.top + 35}));
}

TEST(CTimeGraphAxes, HalfHourWindowHasTwoMinuteTicksAndOneCentredDateLabel)
{
    const auto records = DrawWindow(CTimeEx(2024, 5, 1, 8, 0, 0), 1800);
    const int B = kPlot.bottom;
    const auto hours = TextsIn(records, B - 65);
    // 8:00 to 8:30 holds no further full hour, so the single label is centred over the whole
    // width.
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_EQ(hours[0].text, "5月1日 8時");
    EXPECT_EQ(hours[0].rect, (CxRect{kPlot.left, B - 65, kPlot.right, B - 115}));
    EXPECT_EQ(hours[0].format & CxDT::Center, CxDT::Center);

    const auto minutes = TextsIn(records, B - 15);
    // The unit is recorded ahead of the numbers although it stands to the right of the plot, so it
    // comes first here.
    std::vector<std::string> expected{"分", "0"};
    for (int m = 2; m <= 28; m += 2)
        expected.push_back(std::to_string(m));
    EXPECT_EQ(TextsOf(minutes), expected);
    // A number's box is 80 wide and centred on its tick; at one unit to the second, the tick for
    // minute 2 lies 120 units from the left end.
    EXPECT_EQ(minutes[1].rect, (CxRect{kPlot.left - 40, B - 15, kPlot.left + 40, B - 65}));
    EXPECT_EQ(minutes[2].rect, (CxRect{kPlot.left + 120 - 40, B - 15, kPlot.left + 120 + 40, B - 65}));
    EXPECT_EQ(minutes[0].rect, (CxRect{kPlot.right + 30, B - 15, kPlot.right + 110, B - 65}));

    // The tick at the right end is the frame's own, without a minute number.
    std::vector<int> ticks{kPlot.left, kPlot.right};
    // The two ends are recorded first and the inner ticks after them. The loop stops short of 1800
    // because that place belongs to the right end: 120 to 1680 makes 14 ticks.
    for (int k = 120; k < 1800; k += 120)
        ticks.push_back(kPlot.left + k);
    EXPECT_EQ(TickXs(records), ticks);
}

// A window ending on a tick: its last tick is the right end's own, whatever
// the plot's width makes of L + k * (R - L) / w.
TEST(CTimeGraphAxes, WindowEndingOnATickNeverLabelsTheRightEnd)
{
    // 1800 s in steps of 120 makes 15 intervals, so 14 ticks between the ends; 86400 s in steps of
    // 3600 makes 24, so 23.
    const struct {
        int seconds;
        std::size_t ticksBetween;
    } windows[] = {{1800, 14}, {86400, 23}};
    for (const auto& window : windows) {
        for (const int left : {0, 160}) {
            // An odd stride over the widths makes the division in the tick position leave many
            // different remainders, which is where a last tick could land a unit short of the
            // right end.
            for (int width = 200; width <= 3000; width += 7) {
                const CxRect plot{left, 1000, left + width, 200};
                const auto records = DrawWindow(CTimeEx(2024, 5, 1, 8, 0, 0), window.seconds, 50, plot);
                const auto ticks = TickXs(records, plot);
                EXPECT_EQ(ticks.size(), 2u + window.ticksBetween) << window.seconds << " " << width;
                // Entries 0 and 1 are the two ends, so the inner ticks start at 2. The margin of
                // one unit also catches a tick that rounding put just beside the right end.
                for (std::size_t i = 2; i < ticks.size(); ++i)
                    EXPECT_LT(ticks[i], plot.right - 1) << window.seconds << " " << width;
                for (const CxDrawRecord& r : TextsIn(records, plot.bottom - 15)) {
                    if (r.text == "分")
                        continue;
                    EXPECT_LT(r.rect.right - 40, plot.right - 1) << window.seconds << " " << width;  // its centre
                }
            }
        }
    }
}

// Minute numbers never touch: each stands at least 1 mm clear of the one
// before, the window's start minute at the left end included, at any plot
// width (the start "44" and the next "0" read as "440").
TEST(CTimeGraphAxes, MinuteNumbersStandClearOfEachOther)
{
    // These lengths use five different tick steps: 60, 120, 300, 600 and 3600 s.
    for (const int seconds : {600, 1800, 3600, 4 * 3600, 20 * 3600}) {
        for (int width = 200; width <= 3000; width += 13) {
            const CxRect plot{0, 1000, width, 200};
            const auto records = DrawWindow(CTimeEx(2024, 5, 1, 8, 44, 0), seconds, 50, plot);
            // Half the minimum is still far left of any label, while subtracting the full minimum
            // from a coordinate could overflow int.
            int lastRight = std::numeric_limits<int>::min() / 2;
            for (const CxDrawRecord& r : TextsIn(records, plot.bottom - 15)) {
                if (r.text == "分")
                    continue;
                // textBox is compared and not rect, because the fixed 80-unit boxes may overlap
                // while the digits in them stay apart. Units are tenths of a millimetre, so 10 is
                // 1 mm.
                EXPECT_GE(r.textBox.left - lastRight, 10) << seconds << " s, width " << width << ", " << r.text;
                lastRight = r.textBox.right;
            }
        }
    }
}

// From ten days on the hour row is a date row: ticks on calendar days,
// months or years (the first step whose labels fit), the first label with
// the whole date, later ones with what changed; the minute row keeps its
// ticks but no numbers and no "分".
TEST(CTimeGraphAxes, LongWindowsShowDatesOnCalendarTicks)
{
    const struct {
        CTimeEx from;
        int days;
        std::size_t ticks;  // between the ends
        std::vector<std::string> labels;
    } cases[] = {
        // Days; the long first label leaves out the 2nd.
        {CTimeEx(2024, 5, 1, 0, 0, 0), 10, 9,
         {"2024年5月1日", "3日", "4日", "5日", "6日", "7日", "8日", "9日", "10日"}},
        // A new month names its month.
        {CTimeEx(2024, 5, 25, 6, 0, 0), 14, 14,
         {"2024年5月25日", "28日", "29日", "30日", "31日", "6月1日", "2日", "3日", "4日", "5日", "6日", "7日"}},
        // Months; a new year names its year.
        {CTimeEx(2023, 10, 12, 0, 0, 0), 365, 12,
         {"2023年10月", "12月", "2024年1月", "3月", "4月", "5月", "6月", "7月", "8月", "9月"}},
        // Quarters, thinned where a year's label is wide.
        {CTimeEx(2020, 3, 1, 0, 0, 0), 5 * 365, 20,
         {"2020年3月", "10月", "2021年1月", "7月", "10月", "2022年1月", "7月", "10月", "2023年1月", "7月", "10月",
          "2024年1月", "7月", "10月"}},
    };
    for (const auto& c : cases) {
        const auto records = DrawWindow(c.from, c.days * 86400);
        // The 2 stands for the ends. From 25 May 6:00, 14 days run to 8 June 6:00 and cross the
        // midnights of 26 May to 8 June, 14 inner ticks. Ticks stay even where their label is left
        // out, so this count can exceed the labels.
        EXPECT_EQ(TickXs(records).size(), 2u + c.ticks) << c.days;
        const auto dates = TextsIn(records, kPlot.bottom - 65);
        EXPECT_EQ(TextsOf(dates), c.labels) << c.days;
        int lastRight = -1;
        for (const CxDrawRecord& r : dates) {
            EXPECT_GT(r.rect.left, lastRight) << r.text;
            EXPECT_LE(r.textBox.right, kPlot.right) << r.text;  // none is cut at the right end
            // The 10 units added here and the strict comparison above demand a gap of more than 1
            // mm between one date's text and the next one's box.
            lastRight = r.textBox.right + 10;
        }
        EXPECT_TRUE(TextsIn(records, kPlot.bottom - 15).empty()) << c.days;
    }
}

// From two days up to ten the hour row stays, but its labels keep to hours
// that divide the day, and a label at midnight shows the day.
TEST(CTimeGraphAxes, MidnightsShowTheirDayFromTwoDaysOn)
{
    // Five days over 1800 units give 15 units to the hour. The window ends on 6 May at 10:00, so
    // the midnights of the 2nd to the 6th all lie inside it.
    const auto records = DrawWindow(CTimeEx(2024, 5, 1, 10, 0, 0), 5 * 86400);
    const auto hours = TextsOf(TextsIn(records, kPlot.bottom - 65));
    ASSERT_FALSE(hours.empty());
    EXPECT_EQ(hours[0], "5月1日11時");  // 11:00 lies within the long label's width of L
    for (const char* day : {"2日", "3日", "4日", "5日", "6日"})
        EXPECT_NE(std::find(hours.begin(), hours.end(), day), hours.end()) << day;
    EXPECT_EQ(std::find(hours.begin(), hours.end(), " 0時"), hours.end());
    // Ticks are whole hours apart at this length, so the start's 0 is the only minute number left
    // beside the unit.
    EXPECT_EQ(TextsOf(TextsIn(records, kPlot.bottom - 15)), (std::vector<std::string>{"分", "0"}));

    const auto day = DrawWindow(CTimeEx(2024, 5, 1, 10, 0, 0), 86400);
    const auto dayHours = TextsOf(TextsIn(day, kPlot.bottom - 65));
    // A one-day window from 10:00 crosses one midnight, which keeps its hour form with the leading
    // space.
    EXPECT_NE(std::find(dayHours.begin(), dayHours.end(), " 0時"), dayHours.end());  // below two days as before
}

TEST(CTimeGraphAxes, LongFirstLabelMovesToTheNextHour)
{
    const auto records = DrawWindow(CTimeEx(2024, 5, 1, 10, 59, 30), 3600);
    const auto hours = TextsIn(records, kPlot.bottom - 65);
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_EQ(hours[0].text, "5月1日11時");
    // 11:00 comes 30 s after the start, and 1800 units over 3600 s make that 15 units. The label
    // starts there, since a long one for 10 o'clock at the left end would run into it.
    EXPECT_EQ(hours[0].rect.left, kPlot.left + 15);
    EXPECT_EQ(hours[0].format & CxDT::Center, CxDT::Center);  // no later hour inside the window
}

TEST(CTimeGraphAxes, EmptyWindowDrawsNoTicksOrLabels)
{
    // With both ends equal the window is zero seconds long, and the tick position divides by that
    // length. Even the two end ticks are left out.
    const auto records = DrawWindow(CTimeEx(2024, 5, 1, 10, 0, 0), 0);
    EXPECT_TRUE(TickXs(records).empty());
    EXPECT_TRUE(TextsIn(records, kPlot.bottom - 15).empty());
    EXPECT_TRUE(TextsIn(records, kPlot.bottom - 65).empty());
}

TEST(CTimeGraphAxes, DataClipSitsOnePixelInsideTheLeftAndTopLines)
{
    CTimeGraph graph;
    graph.m_tmFrom = CTimeEx(2024, 5, 1, 8, 0, 0);
    graph.m_tmTo = CTimeEx(2024, 5, 1, 9, 0, 0);
    CxRecordingDC dc;
    std::optional<CxRect> clip;
    // The clip holds only while the data callback runs, so it has to be read inside it; after
    // DrawGraph returns it is gone again.
    graph.DrawGraph(dc, kPlot, [] {}, [&] { clip = dc.GetClipRect(); });
    ASSERT_TRUE(clip);
    // With y growing upwards, top - 1 is one unit below the top line. The right and bottom edges
    // are not moved.
    EXPECT_EQ(*clip, (CxRect{kPlot.left + 1, kPlot.top - 1, kPlot.right, kPlot.bottom}));
    EXPECT_FALSE(dc.GetClipRect());
}

TEST(CTimeGraphAxes, NoDataDrawsNothing)
{
    // The graph never gets a time range, so DrawGraph has to return before it calls even the
    // header callback.
    CTimeGraph graph;
    CxRecordingDC dc;
    bool header = false;
    graph.DrawGraph(dc, kPlot, [&] { header = true; }, [] {});
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_FALSE(header);
}

// Window, zoom and scroll.

CTimeGraph Loaded(int spanSeconds)
{
    // The recording starts at a fixed midnight, so expected times depend on the span alone.
    CTimeGraph graph;
    const CTimeEx first(2024, 5, 1, 0, 0, 0);
    graph.LoadTimeRange(true, first, first + CTimeSpanEx::FromSeconds(spanSeconds));
    return graph;
}

TEST(CTimeGraphWindow, SpansSetZoomStepsAndScrollRange)
{
    // Steps are a minute long until that would take more than 1000 of them: 5400 s gives 90 steps
    // of 60 s, ten days give 1000 steps of 864 s. Position 1 shows the whole span, the last
    // position one step. Ten days at position 1000 leave 14400 - 14.4 minutes to scroll, cut to
    // 14385. Forty days would leave 57542, so the range stops at 30000 and the factor carries the
    // rest, about 1.92 minutes a position.
    const struct {
        int span;
        int zoomSteps;
        double stepSec;
        int zoomPos;
        int scrollMax;
        double factor;
    } cases[] = {
        {30, 1, 30.0, 1, 0, 1.0},
        {14400 * 60, 1000, 864.0, 1000, 14385, 1.0},
        {14400 * 60, 1000, 864.0, 1, 0, 1.0},
        {40 * 86400, 1000, 3456.0, 1000, 30000, (40 * 1440 - 3456 / 60.0) / 30000},
        {5400, 90, 60.0, 1, 0, 1.0},
    };
    for (const auto& c : cases) {
        CTimeGraph graph = Loaded(c.span);
        EXPECT_EQ(graph.m_nZoomSteps, c.zoomSteps) << c.span;
        EXPECT_DOUBLE_EQ(graph.m_dStepSec, c.stepSec) << c.span;
        graph.m_nZoomPos = c.zoomPos;
        // Setting m_nZoomPos alone changes nothing else; ApplyZoom works out the window and the
        // scroll range from it.
        graph.ApplyZoom();
        EXPECT_EQ(graph.m_nScrollMax, c.scrollMax) << c.span;
        EXPECT_NEAR(graph.m_dScrollFactor, c.factor, 1e-3) << c.span;
    }
}

TEST(CTimeGraphWindow, LongSpanScrollsToItsEnd)
{
    CTimeGraph graph = Loaded(40 * 86400);
    graph.m_nZoomPos = 1000;
    graph.ApplyZoom();
    EXPECT_NEAR(graph.m_dScrollFactor, 1.92, 0.01);
    graph.ScrollTo(graph.m_nScrollMax);
    EXPECT_LE(graph.m_tmTo, graph.m_tmLast);
    // One scroll position is about 1.92 minutes, or 115 s, so the last one may fall short of the
    // recording's end by up to that much but must not pass it.
    EXPECT_GT(graph.m_tmTo, graph.m_tmLast - CTimeSpanEx::FromSeconds(120));
    graph.ScrollTo(0);
    EXPECT_EQ(graph.m_tmFrom, graph.m_tmFirst);
}

TEST(CTimeGraphWindow, ScrollKeepsTheLengthAndZoomKeepsTheStart)
{
    CTimeGraph graph = Loaded(10 * 86400);
    graph.m_nZoomPos = 500;
    graph.ApplyZoom();
    // Adding the length to a zero time turns it into days, the unit of m_dt, for the comparison
    // below.
    const CTimeEx length = CTimeEx(0, CTimeEx::valid) + CTimeSpanEx::FromSeconds(graph.WindowSeconds());
    graph.ScrollTo(100);
    // Ten days fit the scroll range at one minute a position, so position 100 is 6000 s after the
    // first time.
    EXPECT_EQ(graph.m_tmFrom, graph.m_tmFirst + CTimeSpanEx::FromSeconds(6000));
    EXPECT_EQ(graph.m_tmTo, graph.m_tmFrom + CTimeSpanEx::FromSeconds(graph.WindowSeconds()));
    EXPECT_NEAR(graph.m_tmTo.m_dt - graph.m_tmFrom.m_dt, length.m_dt, 1e-9);
    const CTimeEx start = graph.m_tmFrom;
    graph.m_nZoomPos = 700;
    graph.ApplyZoom();
    EXPECT_EQ(graph.m_tmFrom, start);
    // The shorter window has a new scroll range, yet the unchanged start must still map back to
    // position 100.
    EXPECT_EQ(graph.StartScrollPos(), 100);
}

} // namespace
