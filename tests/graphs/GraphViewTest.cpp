/*
 * Drives the interval graph and the trigger graph through a shared document and checks what they
 * draw, how they scroll and zoom, and what they report. A test fills a measurement with interval
 * rows or triggers, then broadcasts the show hint, upon which both views load their time range.
 * Drawing goes into a recording device context, so positions, pens, brushes and fonts are compared
 * as numbers instead of pixels. Input arrives either as direct scroll calls or as Qt events sent
 * synchronously to the view, and signals are caught with spies. Data added after the broadcast has
 * not been announced to the views, so the setup order is channels, rows or triggers, then show.
 */
#include "graphs/CGraphInput.h"
#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerGraph.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/CxRecordingDC.h"
#include "support/XGDI.h"
#include "tests/common/QtTestSupport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Kind = CxDrawRecord::Kind;

// Left, top, right, bottom with y growing upwards: top 1000 lies above bottom 200. The plot is
// 1800 units wide and 800 high, so at the initial full scale of 50 one mA is 16 units. Header
// positions are therefore written as top plus something.
constexpr CxRect kPlot{300, 1000, 2100, 200};
const CTimeEx kDay(2024, 5, 1, 0, 0, 0);

CTimeEx At(int hour, int minute, int second = 0)
{
    return kDay + CTimeSpanEx::FromSeconds(hour * 3600 + minute * 60 + second);
}

// Stored colours keep red in the lowest byte, then green, then blue, the reverse of the usual
// RRGGBB reading: 0x0000FF is pure red here.
QColor StoreColour(std::uint32_t rgb)
{
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

class GraphViewTest : public ::testing::Test {
protected:
    // The document shows a measurement of the test's own, built in place.
    CMeasure& Measure()
    {
        // Made on first use as a copy of what the document shows, then handed back to the
        // document. Fixture and document share the one object from then on, so later edits through
        // the reference are what the views read.
        if (!m_pShown) {
            m_pShown = std::make_shared<CMeasure>(m_doc.ShownMeasure());
            m_doc.ShowMeasure(m_pShown);
        }
        return *m_pShown;
    }

    void UseChannels(std::initializer_list<int> channels)
    {
        // All eight channels are switched off first, so the list passed in is the complete set
        // whatever the measurement or document held before. A channel needs both the measurement's
        // use flag and the graph's own show flag; they are set together here, and tests that need
        // them to differ change one afterwards.
        for (int ch = 0; ch < 8; ++ch) {
            Measure().m_bChUse[ch] = 0;
            m_doc.m_intv[ch].m_bShow = 0;
            m_doc.m_trig[ch].m_bShow = 0;
        }
        for (const int ch : channels) {
            Measure().m_bChUse[ch] = 1;
            m_doc.m_intv[ch].m_bShow = 1;
            m_doc.m_trig[ch].m_bShow = 1;
        }
    }

    CInterval& AddRow(const CTimeEx& t, double value, int kind = CInterval::kindValues)
    {
        CIntervals& rows = Measure().m_intervals;
        // The row is looked up by time before one is added, so a second call with the same time
        // rewrites that row.
        CInterval& row = rows.ElementAt(rows.FindOrAdd(t));
        row.m_nKind = kind;
        // Every channel gets the same value, with minimum and maximum one below and one above it.
        // A row of 10 thus has its marks at 9 and 11, which lets a test tell mark positions from
        // the trace.
        for (int ch = 0; ch < 8; ++ch) {
            row.m_dCur[ch] = value;
            row.m_dMin[ch] = value - 1;
            row.m_dMax[ch] = value + 1;
        }
        return row;
    }

    // Channels count from 1 here, unlike UseChannels and the document's arrays, which count from
    // 0. The maximum goes into m_dRecover, beside the recovery time. An invalid recovery time
    // stands for a trigger that is still on.
    void AddTrigger(int channel, const CTimeEx& occur, const CTimeEx& recover, double detected = 20,
                    double maximum = 30)
    {
        CTrigger trigger;
        trigger.m_nChOccur = channel;
        trigger.m_tmOccur = occur;
        trigger.m_tmRecover = recover;
        // The number is checked before it becomes an index; one outside 1 to 8 still adds the
        // trigger, with its values left as constructed.
        if (channel >= 1 && channel <= 8) {
            trigger.m_dOccur[channel - 1] = detected;
            trigger.m_dRecover[channel - 1] = maximum;
        }
        Measure().m_triggers.Add(trigger);
    }

    void Show()
    {
        // One minute between rows is what the tests count on: rows a minute apart join into a
        // line, and the header prints this interval. The trigger times are built before the
        // broadcast because the views load from the measurement while handling it.
        Measure().m_intervals.m_nIntervalMin = 1;
        Measure().BuildTriggersTm();
        m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    }

    // Lays view out at 1000 x 600 and paints it once, as a window would.
    static void LayOut(CGraphPane& view)
    {
        view.resize(1000, 600);
        view.grab();
    }

    static void MovePointer(CGraphPane& view, QPointF to)
    {
        // No button is held, so this is plain hovering. sendEvent returns after the view has
        // handled the move, so a test can look at its spy straight away.
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    }

    std::vector<CxDrawRecord> Draw(CGraphPane& view)
    {
        CxRecordingDC dc;
        view.DrawGraph(dc, kPlot.left, kPlot.top, kPlot.right, kPlot.bottom);
        return dc.Records();
    }

    // Data records (drawn inside the plot's clip) of one kind and pen width.
    static std::vector<CxDrawRecord> DataOf(const std::vector<CxDrawRecord>& records, Kind kind, int penWidth = -1)
    {
        // The interval tests tell the parts apart by pen width: 3 for the trace, 4 for the minimum
        // and maximum marks, 1 for the dots on the rows. Legend shapes are drawn outside the clip
        // and so never mix with data. A negative width accepts any pen.
        std::vector<CxDrawRecord> found;
        for (const CxDrawRecord& r : records) {
            if (r.clip && r.kind == kind && (penWidth < 0 || r.pen.width == penWidth))
                found.push_back(r);
        }
        return found;
    }

    // The document comes before the views because both are constructed from it, and members are
    // destroyed in reverse order, so it also outlives them.
    CKVZViewDoc m_doc{"/nonexistent"};
    std::shared_ptr<CMeasure> m_pShown;
    CViewIntvalGraph m_intv{m_doc};
    CViewTriggerGraph m_trig{m_doc};
};

// Interval graph: header.

TEST_F(GraphViewTest, ColourLegendListsOnlyTheShownChannelsSideBySide)
{
    // Channel indices 1 and 4 appear as CH2 and CH5. Entries are packed without gaps for hidden
    // channels: each takes 160 units, so the first label is at L + 30 and the second at L + 190,
    // not at a place reserved for the fifth channel.
    UseChannels({1, 4});
    AddRow(At(8, 0), 10);
    AddRow(At(8, 1), 12);
    Show();
    CxRecordingDC dc;
    m_intv.DrawGraph(dc, kPlot.left, kPlot.top, kPlot.right, kPlot.bottom);
    const int L = kPlot.left;
    const int T = kPlot.top;
    ASSERT_EQ(dc.FindText("CH2:").size(), 1u);
    ASSERT_EQ(dc.FindText("CH5:").size(), 1u);
    EXPECT_TRUE(dc.FindText("CH1:").empty());
    EXPECT_EQ(dc.FindText("CH2:")[0].textBox.left, L + 30);
    EXPECT_EQ(dc.FindText("CH2:")[0].textBox.top, T + 57);
    EXPECT_EQ(dc.FindText("CH5:")[0].textBox.left, L + 190);
    std::vector<CxDrawRecord> boxes;
    for (const CxDrawRecord& r : dc.Records()) {
        if (r.kind == Kind::FillRect)
            boxes.push_back(r);
    }
    ASSERT_EQ(boxes.size(), 2u);
    // The rectangle is left, top, right, bottom, so T + 60 is the upper edge and T + 10 the lower
    // one. The box starts 100 units right of its label.
    EXPECT_EQ(boxes[0].rect, (CxRect{L + 130, T + 60, L + 170, T + 10}));
    EXPECT_EQ(boxes[0].brush.colour, StoreColour(m_doc.m_crLine[1]));
    EXPECT_EQ(boxes[1].rect, (CxRect{L + 290, T + 60, L + 330, T + 10}));
    EXPECT_EQ(boxes[1].brush.colour, StoreColour(m_doc.m_crLine[4]));
    const CxLogFont screenLegend = XGDI::MakeLogFont("ＭＳ ゴシック", 105, dc, false);
    EXPECT_EQ(dc.FindText("CH2:")[0].font, screenLegend);
}

TEST_F(GraphViewTest, EightChannelsOnANarrowPageShrinkTheColourLegendShortOfTheMarkerLegend)
{
    UseChannels({0, 1, 2, 3, 4, 5, 6, 7});
    AddRow(At(8, 0), 10);
    AddRow(At(8, 1), 12);
    Show();
    // At full size the eighth box would end at 170 + 7 * 160 = 1290 units from the left. On a
    // 1575-unit plot the marker legend begins at 1575 - 350 = 1225, so the colour legend has to
    // shrink; on the 1800 units of kPlot it would fit.
    const CxRect a4Portrait{300, 1000, 300 + 1575, 200};
    CxRecordingDC dc;
    m_intv.DrawGraph(dc, a4Portrait.left, a4Portrait.top, a4Portrait.right, a4Portrait.bottom);
    std::vector<CxRect> boxes;
    for (const CxDrawRecord& r : dc.Records()) {
        if (r.kind == Kind::FillRect)
            boxes.push_back(r.rect);
    }
    ASSERT_EQ(boxes.size(), 8u);
    const int markerLegend = dc.FindText("最小").at(0).textBox.left;
    EXPECT_EQ(markerLegend, a4Portrait.right - 350);
    EXPECT_LE(boxes.back().right, markerLegend - 50);
    // Each label must start to the right of the previous box and to the left of its own, so
    // shrinking may not make neighbouring entries overlap or swap.
    for (int ch = 1; ch < 8; ++ch) {
        const CxDrawRecord label = dc.FindText("CH" + std::to_string(ch + 1) + ":").at(0);
        EXPECT_GT(label.textBox.left, boxes[static_cast<size_t>(ch - 1)].right) << ch;
        EXPECT_LT(label.textBox.left, boxes[static_cast<size_t>(ch)].left) << ch;
    }
    const CxLogFont full = XGDI::MakeLogFont("ＭＳ ゴシック", 105, dc, false);
    // Font heights are compared by magnitude because a logical font may carry a negative height.
    // Only the colour legend gets smaller; the marker legend keeps the full font.
    EXPECT_LT(std::abs(dc.FindText("CH1:").at(0).font.height), std::abs(full.height));
    EXPECT_EQ(dc.FindText("最小").at(0).font, full);
}

TEST_F(GraphViewTest, MarkerLegendAtTheRightEndOfTheHeader)
{
    UseChannels({0});
    AddRow(At(8, 0), 10);
    AddRow(At(8, 1), 12);
    Show();
    CxRecordingDC dc;
    m_intv.DrawGraph(dc, kPlot.left, kPlot.top, kPlot.right, kPlot.bottom);
    const int R = kPlot.right;
    const int T = kPlot.top;
    EXPECT_EQ(dc.FindText("最小").at(0).textBox.left, R - 350);
    EXPECT_EQ(dc.FindText("最小").at(0).textBox.top, T + 60);
    EXPECT_EQ(dc.FindText("最大").at(0).textBox.left, R - 170);
    bool triangle = false;
    bool circle = false;
    for (const CxDrawRecord& r : dc.Records()) {
        // The data marks use the same two shapes, so whatever was drawn inside the clip is passed
        // over to leave only the legend's own samples.
        if (r.clip)
            continue;
        if (r.kind == Kind::Polyline) {
            triangle = true;
            // The outline is closed by repeating its first point. With y growing upwards the apex
            // at T + 45 points up. The minimum sample is hollow, hence the null brush, while the
            // maximum sample is filled black.
            EXPECT_EQ(r.points, (std::vector<CxPoint>{{R - 220, T + 45}, {R - 235, T + 15}, {R - 205, T + 15},
                                                      {R - 220, T + 45}}));
            EXPECT_TRUE(r.brush.null);
        }
        if (r.kind == Kind::Ellipse) {
            circle = true;
            EXPECT_EQ(r.rect, (CxRect{R - 55, T + 45, R - 25, T + 15}));
            EXPECT_EQ(r.brush.colour, QColor(Qt::black));
        }
    }
    EXPECT_TRUE(triangle && circle);
    EXPECT_EQ(dc.FindText("インターバルデータ").size(), 1u);
}

TEST_F(GraphViewTest, HeaderLinesNameTheMeasurementAndItsSettings)
{
    UseChannels({0});
    m_doc.m_strCustomer = "需要家Ａ";
    m_doc.m_strMeasName = "測定１";
    m_doc.m_strChName[0] = "盤";
    Measure().m_tmStart = At(8, 0);
    Measure().m_intervals.m_nFreqHz = 60;
    Measure().m_intervals.m_nCycle = CIntervals::cycleFast;
    AddRow(At(8, 0), 10);
    AddRow(At(8, 1), 12);
    Show();
    CxRecordingDC dc;
    m_intv.DrawGraph(dc, kPlot.left, kPlot.top, kPlot.right, kPlot.bottom);
    // Month and day are padded with a space and hour and minute with a zero, so the blanks inside
    // the expected text matter. FindText is asked for the whole line, not for fragments.
    EXPECT_EQ(dc.FindText("需要家Ａ：測定１：2024年 5月 1日 08時00分").size(), 1u);
    EXPECT_EQ(dc.FindText("インターバル時間：1 分， 周波数：60 Hz， 測定サイクル：高速").size(), 1u);
    const std::string blank(20, ' ');
    // Each channel name fills a field of 20 columns. The full-width character in CH1 takes two of
    // them, leaving 18 blanks; unnamed channels are 20 blanks, which keeps the columns aligned.
    const auto names = dc.FindText("CH1:盤" + std::string(18, ' ') + " CH2:" + blank + " CH3:" + blank + " CH4:" + blank);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rect, (CxRect{kPlot.left, kPlot.top + 170, kPlot.right, kPlot.top + 110}));
}

// Interval graph: data.

TEST_F(GraphViewTest, LineBreaksAtAHoleAndAtAnOutageRow)
{
    UseChannels({0});
    for (const int minute : {0, 1, 2, 8, 9})  // a hole from 08:02 to 08:08
        AddRow(At(8, minute), 10);
    // The outage and recovery rows lie between 08:09 and 08:10, which are only a minute apart, so
    // the second break can come from these rows alone and not from a missing minute.
    AddRow(At(8, 9, 20), 0, CInterval::kindOutage);
    AddRow(At(8, 9, 40), 0, CInterval::kindRecovery);
    for (const int minute : {10, 11})
        AddRow(At(8, minute), 10);
    Show();
    const auto records = Draw(m_intv);
    const auto strokes = DataOf(records, Kind::Polyline, 3);
    // Nine rows give three strokes of 3, 2 and 2 points: 08:00 to 08:02, 08:08 to 08:09 and 08:10
    // to 08:11. The outage and recovery rows carry no point, dot or mark, which is why the counts
    // below are 7 and not 9.
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].points.size(), 3u);
    EXPECT_EQ(strokes[1].points.size(), 2u);
    EXPECT_EQ(strokes[2].points.size(), 2u);
    EXPECT_EQ(strokes[0].points[0].x, kPlot.left);
    EXPECT_GE(strokes[2].points[1].x, kPlot.right - 1);  // placed by truncation
    EXPECT_EQ(DataOf(records, Kind::Ellipse, 1).size(), 7u);  // dots on every value row
    EXPECT_EQ(DataOf(records, Kind::Polyline, 4).size(), 7u); // minimum marks
    EXPECT_EQ(DataOf(records, Kind::Ellipse, 4).size(), 7u);  // maximum marks
}

TEST_F(GraphViewTest, MarksFollowTheDisplayFlagsAndDrawnChannels)
{
    UseChannels({0, 2});
    AddRow(At(8, 0), 10);
    AddRow(At(8, 1), 10);
    // The two channels lose opposite marks, so a mark's colour proves which channel it came from.
    // Two rows with one channel left for each kind give two minimum and two maximum marks.
    m_doc.m_intv[0].m_bMin = 0;
    m_doc.m_intv[2].m_bMax = 0;
    m_doc.m_intv[5].m_bShow = 1;  // shown but not used: never drawn
    Show();
    const auto records = Draw(m_intv);
    EXPECT_EQ(DataOf(records, Kind::Polyline, 3).size(), 2u);
    const auto minimum = DataOf(records, Kind::Polyline, 4);
    ASSERT_EQ(minimum.size(), 2u);
    EXPECT_EQ(minimum[0].pen.colour, StoreColour(m_doc.m_crMark[2]));
    const auto maximum = DataOf(records, Kind::Ellipse, 4);
    ASSERT_EQ(maximum.size(), 2u);
    EXPECT_EQ(maximum[0].pen.colour, StoreColour(m_doc.m_crMark[0]));
    const int x = kPlot.left;
    // The mark sits at the row's minimum, 10 - 1 = 9. Since bottom minus top is -800, the offset
    // is 9 * -800 / 50 = -144 and y is 200 + 144 = 344. The first row is at the start of the
    // window, so x is the left edge.
    const int y = kPlot.bottom - static_cast<int>(9 * (kPlot.bottom - kPlot.top) / 50.0);
    EXPECT_EQ(minimum[0].points, (std::vector<CxPoint>{{x, y + 10}, {x - 10, y - 10}, {x + 10, y - 10}, {x, y + 10}}));
}

TEST_F(GraphViewTest, WindowStartingBetweenRowsDrawsFromTheRowBefore)
{
    UseChannels({0});
    for (int minute = 0; minute <= 40; minute += 1)
        AddRow(At(8, minute) + CTimeSpanEx::FromSeconds(minute == 0 ? 0 : 30), 10);
    Show();
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 20, m_intv.ZoomBar());
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 5, m_intv.TimeBar());
    ASSERT_EQ(m_intv.m_graph.m_tmFrom, At(8, 5));
    const auto strokes = DataOf(Draw(m_intv), Kind::Polyline, 3);
    ASSERT_EQ(strokes.size(), 1u);
    // The line has to reach the plot's edges, so it takes in one row outside the window on either
    // side. Those points lie beyond the plot and the clip cuts the line off there.
    EXPECT_LT(strokes[0].points.front().x, kPlot.left);   // 08:04:30, before the window
    EXPECT_GT(strokes[0].points.back().x, kPlot.right);   // the first row after it
}

TEST_F(GraphViewTest, ValueAboveFullScaleLiesAboveThePlot)
{
    UseChannels({0});
    AddRow(At(8, 0), 10);
    AddRow(At(8, 1), 130);
    Show();
    m_doc.UpdateAllViews(nullptr, KVZHint::Make(KVZHint::kIntervalRange, 100));
    const auto strokes = DataOf(Draw(m_intv), Kind::Polyline, 3);
    ASSERT_EQ(strokes.size(), 1u);
    // At a full scale of 100 one mA is 800 / 100 = 8 units, so 130 lies at 200 + 1040 = 1240,
    // above the top at 1000. The value is not clamped, which would bend the line; the clip hides
    // what sticks out.
    EXPECT_EQ(strokes[0].points[1].y, kPlot.bottom + static_cast<int>(130 * 8.0));
    EXPECT_GT(strokes[0].points[1].y, kPlot.top);
    EXPECT_TRUE(strokes[0].clip);
}

TEST_F(GraphViewTest, FewerThanTwoRowsLeaveThePaneBlank)
{
    UseChannels({0});
    AddRow(At(8, 0), 10);
    Show();
    // One row spans no time, so there is nothing to scale the axis by. The graph counts as having
    // no data, drawing records nothing at all, not even a header, and scrolling leaves the bar at
    // 0.
    EXPECT_FALSE(m_intv.m_graph.HasData());
    EXPECT_TRUE(Draw(m_intv).empty());
    m_intv.OnHScroll(CGraphPane::kLineRight, 0, m_intv.TimeBar());
    EXPECT_EQ(m_intv.TimeBar()->value(), 0);
}

// Hints.

TEST_F(GraphViewTest, RangeHintsReachOnlyTheirOwnGraph)
{
    // The hint carries its kind and the new range in one value and goes to both views. Each must
    // pick out its own kind: the trigger graph stays at 50 after the first hint, and the interval
    // graph stays at 500 after the second.
    m_doc.UpdateAllViews(nullptr, KVZHint::Make(KVZHint::kIntervalRange, 500));
    EXPECT_EQ(m_intv.FullScale(), 500);
    EXPECT_EQ(m_trig.FullScale(), 50);
    m_doc.UpdateAllViews(nullptr, KVZHint::Make(KVZHint::kTriggerRange, 2000));
    EXPECT_EQ(m_trig.FullScale(), 2000);
    EXPECT_EQ(m_intv.FullScale(), 500);
}

TEST_F(GraphViewTest, PrintRectHintIsKeptAndThePageUsesPaperFonts)
{
    UseChannels({0});
    AddRow(At(8, 0), 10);
    AddRow(At(8, 1), 12);
    Show();
    // The page hangs below the origin, so its bottom is negative. The plot inside it runs from x
    // 160 to 2610 and from y -340 down to -1740, a height of 1400 units, or 28 per mA at a full
    // scale of 50.
    CxRect page{0, 0, 2770, -1900};
    m_doc.UpdateAllViews(nullptr, KVZHint::kPrintRect, &page);
    EXPECT_EQ(m_intv.m_rcPrint, page);
    EXPECT_EQ(m_trig.m_rcPrint, page);
    CxRecordingDC dc(600);
    m_intv.OnDraw(dc);
    const auto legend = dc.FindText("CH1:");
    ASSERT_EQ(legend.size(), 1u);
    // Paper takes a size of 125 where the screen tests expect 105, with the same offsets from the
    // plot corner.
    EXPECT_EQ(legend[0].font, XGDI::MakeLogFont("ＭＳ ゴシック", 125, dc, false));
    EXPECT_EQ(legend[0].textBox.left, 160 + 30);
    EXPECT_EQ(legend[0].textBox.top, -340 + 57);
    // At 600 dpi a unit is 2.4 device pixels: the trace keeps its fractions.
    const auto trace = std::find_if(dc.Records().begin(), dc.Records().end(), [](const CxDrawRecord& r) {
        return r.kind == Kind::PolylineF && r.pen.width == 3;
    });
    ASSERT_NE(trace, dc.Records().end());
    EXPECT_DOUBLE_EQ(trace->pointsF.at(0).x, 160.0);
    EXPECT_DOUBLE_EQ(trace->pointsF.at(1).x, 2770.0 - 160.0);
    EXPECT_DOUBLE_EQ(trace->pointsF.at(1).y, -1740.0 + 12 * 28.0);  // B - 12 mA x (B - T) / 50
}

TEST_F(GraphViewTest, HintShowResetsZoomAndScroll)
{
    UseChannels({0});
    for (int minute = 0; minute <= 120; ++minute)
        AddRow(At(8, minute), 10);
    Show();
    EXPECT_EQ(m_intv.ZoomBar()->minimum(), 1);
    EXPECT_EQ(m_intv.ZoomBar()->maximum(), 120);
    EXPECT_EQ(m_intv.TimeBar()->maximum(), 0);
    // Position 60 leaves a window of 61 of the 120 steps, so the time bar has room for position
    // 30. Without zooming first its maximum would be 0 and the test would have no scroll to reset.
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 60, m_intv.ZoomBar());
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 30, m_intv.TimeBar());
    Show();
    EXPECT_EQ(m_intv.ZoomBar()->value(), 1);
    EXPECT_EQ(m_intv.TimeBar()->value(), 0);
    EXPECT_EQ(m_intv.m_graph.m_tmFrom, At(8, 0));
    EXPECT_EQ(m_intv.m_graph.m_tmTo, At(10, 0));
}

TEST_F(GraphViewTest, TimeBeforeTheEpochIsNoticedOncePerShowNeverWhilePainting)
{
    UseChannels({0});
    // The first row is one second before 2012 began and the second ten minutes after, so the range
    // crosses the earliest time the graph can place.
    AddRow(CTimeEx(2011, 12, 31, 23, 59, 59), 10);
    AddRow(CTimeEx(2012, 1, 1, 0, 10, 0), 10);
    QSignalSpy intervalNotices(&m_intv, &CGraphPane::Notice);
    QSignalSpy triggerNotices(&m_trig, &CGraphPane::Notice);
    Show();
    // The broadcast only queues the notice; it is delivered once the event loop runs. Raising it
    // at once would let a receiver act while the views are still being updated.
    EXPECT_EQ(intervalNotices.count(), 0);  // posted, not raised inside the broadcast
    QApplication::processEvents();
    ASSERT_EQ(intervalNotices.count(), 1);
    EXPECT_EQ(intervalNotices[0][0].toString(),
              QStringLiteral("このソフトが処理できる時間範囲より過去の時間が処理されました"));
    // Resizing and painting twice would bring up further notices if the drawing path raised them.
    // The trigger graph holds no triggers and stays silent throughout.
    m_intv.resize(800, 600);
    m_intv.grab();
    m_intv.grab();
    QApplication::processEvents();
    EXPECT_EQ(intervalNotices.count(), 1);
    EXPECT_EQ(triggerNotices.count(), 0);
    // The true time is kept for the range even though it is placed at the epoch for drawing.
    EXPECT_EQ(m_intv.m_graph.m_tmFirst, CTimeEx(2011, 12, 31, 23, 59, 59));
    EXPECT_EQ(m_intv.m_graph.m_nZoomSteps, 10);  // placed at the epoch: 10 minutes of data
}

// Scroll bars.

TEST_F(GraphViewTest, TimeBarStepsByLinesPagesAndThumb)
{
    UseChannels({0});
    for (int minute = 0; minute <= 39; ++minute)
        AddRow(At(8, minute), 10);
    Show();
    QScrollBar* time = m_intv.TimeBar();
    // Forty rows make 39 one-minute steps. Zoom position p shows 39 - p + 1 steps, so position 20
    // is a 20-minute window, and 39 - 20 = 19 positions remain to scroll.
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 20, m_intv.ZoomBar());
    ASSERT_EQ(m_intv.m_graph.m_nScrollMax, 19);
    ASSERT_EQ(time->maximum(), 19);
    // The steps run in sequence, each from where the last one ended, so their order matters. One
    // position is one minute, which is why the expected value also gives the window's start.
    const struct {
        int code;
        int pos;
        int expected;
    } steps[] = {
        {CGraphPane::kPageRight, 0, 0},  // 19 / 20 is 0
        {CGraphPane::kLineRight, 0, 1},   {CGraphPane::kLineRight, 0, 2},
        {CGraphPane::kLineLeft, 0, 1},    {CGraphPane::kThumbTrack, 15, 15},
        {CGraphPane::kThumbPosition, 40, 19},  // the bar clamps it
        {CGraphPane::kLineRight, 0, 19},  {CGraphPane::kPageLeft, 0, 19},
        {CGraphPane::kThumbPosition, -3, 0},
        {8, 5, 0},  // any other code changes nothing
    };
    for (const auto& s : steps) {
        m_intv.OnHScroll(s.code, s.pos, time);
        EXPECT_EQ(time->value(), s.expected) << s.code << " " << s.pos;
        EXPECT_EQ(m_intv.m_graph.m_tmFrom, At(8, s.expected)) << s.code << " " << s.pos;
    }
}

TEST_F(GraphViewTest, ZoomingOutNearTheEndSlidesTheWindowBack)
{
    UseChannels({0});
    for (int minute = 0; minute <= 39; ++minute)
        AddRow(At(8, minute), 10);
    Show();
    // The window length is 40 minus the zoom position: 10 minutes here, with the time bar reaching
    // to 29. Scrolled there, it covers 08:29 to 08:39, right up to the last row.
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 30, m_intv.ZoomBar());  // a 10-minute window
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 29, m_intv.TimeBar());
    EXPECT_EQ(m_intv.m_graph.m_tmTo, At(8, 39));
    // Twenty minutes from 08:29 would end at 08:49, past the data. The start moves back to 08:19
    // so that the window still ends at 08:39, and the bar follows to its new maximum of 19.
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 20, m_intv.ZoomBar());  // 20 minutes
    EXPECT_EQ(m_intv.TimeBar()->maximum(), 19);
    EXPECT_EQ(m_intv.TimeBar()->value(), 19);
    EXPECT_EQ(m_intv.m_graph.m_tmFrom, At(8, 19));
    EXPECT_EQ(m_intv.m_graph.m_tmTo, At(8, 39));
    // One step in makes 19 minutes. The start still fits, so the end gives way instead, from 08:39
    // to 08:38.
    m_intv.OnHScroll(CGraphPane::kLineRight, 0, m_intv.ZoomBar());  // zooming in keeps the start
    EXPECT_EQ(m_intv.m_graph.m_tmFrom, At(8, 19));
    EXPECT_EQ(m_intv.m_graph.m_tmTo, At(8, 38));
    m_intv.OnHScroll(CGraphPane::kPageLeft, 0, m_intv.ZoomBar());   // 39 / 10 = 3 steps out
    EXPECT_EQ(m_intv.ZoomBar()->value(), 18);
}

// Keys go by the window's own length: +/- make it 0.75 or 4/3 times as long
// (the nearest zoom position, at least one), the arrows move it by a tenth of
// it and the page keys by all of it, Home and End go to the ends.
TEST_F(GraphViewTest, KeysZoomAndPageByTheWindowsOwnLength)
{
    UseChannels({0});
    for (int minute = 0; minute <= 39; ++minute)
        AddRow(At(8, minute), 10);
    Show();
    ASSERT_EQ(m_intv.m_graph.m_nZoomSteps, 39);
    const auto press = [this](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&m_intv, &event);
    };
    const auto windowMinutes = [this] { return m_intv.m_graph.WindowSeconds() / 60; };
    // Zoom position and window add up to 40 in each row. Every key starts from the state the
    // previous one left: End puts 22 of 39 minutes at 17, and Left then takes 2 off.
    const struct {
        int key;
        int zoom;
        int window;  // minutes
        int time;
    } steps[] = {
        {Qt::Key_Plus, 11, 29, 0},    // 39 * 0.75 = 29.25
        {Qt::Key_Plus, 18, 22, 0},    // 21.75
        {Qt::Key_End, 18, 22, 17},
        {Qt::Key_Left, 18, 22, 15},   // a tenth of 22 minutes: 2 positions
        {Qt::Key_Home, 18, 22, 0},
        {Qt::Key_Right, 18, 22, 2},
        {Qt::Key_PageDown, 18, 22, 17},  // 24, clamped by the bar
        {Qt::Key_PageUp, 18, 22, 0},
        {Qt::Key_Minus, 11, 29, 0},   // 29.33
        {Qt::Key_Minus, 1, 39, 0},    // 38.67, and no further than the whole span
        {Qt::Key_Minus, 1, 39, 0},
    };
    for (const auto& s : steps) {
        press(s.key);
        EXPECT_EQ(m_intv.ZoomBar()->value(), s.zoom) << s.key;
        EXPECT_EQ(windowMinutes(), s.window) << s.key;
        EXPECT_EQ(m_intv.TimeBar()->value(), s.time) << s.key;
        EXPECT_EQ(m_intv.m_graph.m_tmFrom, At(8, s.time)) << s.key;
    }
    // Far more presses than needed, to show that zooming stops at one step. Small windows depend
    // on moving at least one position: 2 * 0.75 = 1.5 rounds back to 2 and would otherwise never
    // become 1.
    for (int i = 0; i < 60; ++i)
        press(Qt::Key_Plus);
    EXPECT_EQ(m_intv.ZoomBar()->value(), 39);  // the narrowest window, one step
    // A tenth of a one-minute window is 0 in whole positions, so without a lower limit the arrow
    // keys would do nothing at this zoom.
    press(Qt::Key_Right);
    EXPECT_EQ(m_intv.TimeBar()->value(), 1);   // at least one position
}

// A one-day view of a year of rows is at most 25 wheel notches from the
// whole year.
TEST(CTimeGraphZoom, ADayOfAYearIsFewNotchesAway)
{
    // The graph is used by itself, without document or view, so the caller does the two parts of a
    // zoom: set the position, then let ApplyZoom work out the window. The loop relies on each pass
    // shortening it.
    CTimeGraph graph;
    const CTimeEx first(2024, 1, 1, 0, 0, 0);
    graph.LoadTimeRange(true, first, first + CTimeSpanEx::FromSeconds(365 * 86400));
    int notches = 0;
    while (graph.WindowSeconds() > 86400) {
        graph.m_nZoomPos = graph.ZoomPosScaledBy(CGraphInput::kZoomIn);
        graph.ApplyZoom();
        ++notches;
    }
    // Each notch leaves three quarters of the window. 365 * 0.75^20 is about 1.16 days and one
    // more gives 0.87, so some 21 notches are expected and 25 leaves room for rounding. The lower
    // bound shows that the last notch did not overshoot a day by much.
    EXPECT_LE(notches, 25);
    EXPECT_GT(graph.WindowSeconds(), 86400 / 2);
}

TEST_F(GraphViewTest, BarsAlongTheBottomFollowTheWidth)
{
    m_intv.resize(900, 400);
    m_intv.grab();
    QScrollBar* time = m_intv.TimeBar();
    QLabel* label = m_intv.ZoomLabel();
    QScrollBar* zoom = m_intv.ZoomBar();
    EXPECT_EQ(time->objectName(), QStringLiteral("32870"));
    EXPECT_EQ(zoom->objectName(), QStringLiteral("32871"));
    EXPECT_EQ(label->text(), QStringLiteral("倍率："));
    // The time bar takes two thirds of the 900 pixels and the bottom 16 rows, 400 - 16 = 384. A
    // one-pixel gap follows it and another follows the label, and the zoom bar gets the rest.
    // QRect::right() is the last pixel inside, so 899 is the view's edge.
    EXPECT_EQ(time->geometry(), QRect(0, 384, 600, 16));
    EXPECT_EQ(label->geometry().left(), 601);
    EXPECT_EQ(label->geometry().width(), 50);
    EXPECT_EQ(zoom->geometry().left(), 652);
    EXPECT_EQ(zoom->geometry().right(), 899);
    EXPECT_EQ(zoom->geometry().top(), 384);
}

TEST_F(GraphViewTest, WheelZoomKeepsTheTimeUnderThePointer)
{
    UseChannels({0});
    for (int minute = 0; minute <= 600; ++minute)
        AddRow(At(8, minute), 10);
    Show();
    LayOut(m_intv);
    const QPointF pointer(700, 300);
    const double margin = 160 * m_intv.logicalDpiX() / 254.0;  // 16 mm left and right of the plot
    // Works out independently of the view which time lies under the pointer, by proportion between
    // the plot's margins. It reads the graph's current window at each call, so the same lambda
    // serves before and after zooming.
    const auto timeUnder = [&] {
        const CTimeGraph& g = m_intv.m_graph;
        return CTimeGraph::TimeToSeconds(g.m_tmFrom) +
               (CTimeGraph::TimeToSeconds(g.m_tmTo) - CTimeGraph::TimeToSeconds(g.m_tmFrom)) *
                   (pointer.x() - margin) / (1000 - 2 * margin);
    };
    const auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(pointer, m_intv.mapToGlobal(pointer), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&m_intv, &event);
    };
    const double before = timeUnder();
    // A notch is 120 units of wheel angle. These are three whole notches, so nothing is left over
    // to disturb the small steps counted later.
    for (int i = 0; i < 3; ++i)
        wheel(QPoint(0, 120));
    // A window of 600 steps, then 450, 338 (337.5) and 254 (253.5).
    EXPECT_EQ(m_intv.ZoomBar()->value(), 601 - 254);
    EXPECT_NEAR(timeUnder(), before, 60.0);  // the bar's whole minutes, the plot's whole pixels
    // A touchpad's small steps add up to notches.
    for (int i = 0; i < 11; ++i)
        wheel(QPoint(0, 10));
    EXPECT_EQ(m_intv.ZoomBar()->value(), 601 - 254);
    wheel(QPoint(0, 10));
    EXPECT_EQ(m_intv.ZoomBar()->value(), 601 - 191);  // 190.5
    EXPECT_NEAR(timeUnder(), before, 60.0);
    // Shift+wheel and the horizontal wheel page by the window's length.
    const int window = m_intv.m_graph.WindowSeconds() / 60;
    // Paging starts from 0 so that the bar does not clamp it: a window of 191 leaves 600 - 191 =
    // 409 positions, enough for one full page forward. Rolling down pages forward, and the
    // positive horizontal turn takes it back to 0.
    m_intv.OnHScroll(CGraphPane::kThumbPosition, 0, m_intv.TimeBar());
    wheel(QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(m_intv.TimeBar()->value(), window);
    wheel(QPoint(120, 0));
    EXPECT_EQ(m_intv.TimeBar()->value(), 0);
}

TEST_F(GraphViewTest, ReadoutFollowsThePointerOverThePlot)
{
    UseChannels({0, 2});
    for (int minute = 0; minute <= 10; ++minute)
        AddRow(At(8, minute), 10 + minute);
    Show();
    LayOut(m_intv);
    QSignalSpy status(&m_intv, &CGraphPane::StatusText);
    // Slightly right of the middle of a ten-minute span, where the rows have values around 15. The
    // checks therefore fix only the first digit of minute and value, so small differences in
    // margin or rounding do not matter. Channel indices 0 and 2 read out as CH1 and CH3.
    MovePointer(m_intv, QPointF(530, 300));
    ASSERT_EQ(status.count(), 1);
    const QString text = status[0][0].toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("2024/05/01 08:0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  CH1 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  CH3 1"))) << text.toStdString();
    // This point is in the margin outside the plot. Leaving the plot sends one empty text, which
    // clears the display.
    MovePointer(m_intv, QPointF(5, 5));
    ASSERT_EQ(status.count(), 2);
    EXPECT_TRUE(status[1][0].toString().isEmpty());
}

// Keys, the wheel and the bars change the window under a pointer that stays:
// the readout is worked out anew each time, and only leaving the plot clears it.
TEST_F(GraphViewTest, ReadoutFollowsTheWindowUnderAStillPointer)
{
    UseChannels({0});
    for (int minute = 0; minute <= 600; ++minute)
        AddRow(At(8, minute), minute % 100);
    Show();
    LayOut(m_intv);
    QSignalSpy status(&m_intv, &CGraphPane::StatusText);
    const QPointF pointer(300, 300);
    MovePointer(m_intv, pointer);
    ASSERT_EQ(status.count(), 1);
    QString last = status.last()[0].toString();
    // The lambda returns nothing because ASSERT_GT leaves its function with a plain return; a
    // failure ends this check but not the test. More than one signal per change is allowed, and
    // the last one counts.
    const auto changedAfter = [&](const char* what, const std::function<void()>& change) {
        const qsizetype before = status.count();
        change();
        ASSERT_GT(status.count(), before) << what;
        const QString now = status.last()[0].toString();
        EXPECT_FALSE(now.isEmpty()) << what;
        // The first 19 characters are the date and time, as in 2024/05/01 08:00:00. Only these are
        // compared, as the values repeat every 100 rows and could match by chance. The wheel holds
        // the time under the pointer only to within the bar's whole minutes, so it too is expected
        // to alter them.
        EXPECT_NE(now.left(19), last.left(19)) << what << " " << now.toStdString();
        last = now;
    };
    changedAfter("key", [&] {
        QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
        QApplication::sendEvent(&m_intv, &plus);
    });
    changedAfter("wheel", [&] {
        QWheelEvent wheel(pointer, m_intv.mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&m_intv, &wheel);
    });
    changedAfter("time bar", [&] { m_intv.OnHScroll(CGraphPane::kThumbTrack, 200, m_intv.TimeBar()); });
    changedAfter("zoom bar", [&] { m_intv.OnHScroll(CGraphPane::kThumbTrack, 1, m_intv.ZoomBar()); });
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&m_intv, &leave);
    EXPECT_TRUE(status.last()[0].toString().isEmpty());
}

// Trigger graph.

TEST_F(GraphViewTest, TriggerSpanRunsFromTheFirstOccurrenceToTheLastRecovery)
{
    UseChannels({0, 1});
    AddTrigger(1, At(8, 0), At(8, 5));
    AddTrigger(2, At(9, 0), At(9, 30));
    Show();
    // From 08:00, when the first trigger occurs, to 09:30, when the last one recovers, is 90
    // minutes in steps of one minute. The quiet time between the triggers belongs to the span.
    EXPECT_EQ(m_trig.m_graph.m_nZoomSteps, 90);
    EXPECT_EQ(m_trig.m_graph.m_tmFirst, At(8, 0));
    EXPECT_EQ(m_trig.m_graph.m_tmLast, At(9, 30));
}

TEST_F(GraphViewTest, TriggerSpanThatIsNotForwardTakesTheWidestSpanToTheLatestOccurrenceOrNone)
{
    UseChannels({0, 1});
    // In the first case the first occurrence, 09:00, and the last recovery, 08:05, would run
    // backwards, so the earliest start and latest end are taken instead. The third shows that the
    // earliest occurrence need not be the first added. In the last, both occur at 08:00 and
    // neither recovers, so the span has no length and there is no data.
    const struct {
        std::vector<std::pair<CTimeEx, CTimeEx>> triggers;
        bool hasData;
        CTimeEx first;
        CTimeEx last;
    } cases[] = {
        {{{At(9, 0), At(9, 30)}, {At(8, 0), At(8, 5)}}, true, At(8, 0), At(9, 30)},
        // The last trigger still on: the span reaches its occurrence.
        {{{At(8, 0), At(8, 5)}, {At(9, 0), CTimeEx::Invalid()}}, true, At(8, 0), At(9, 0)},
        {{{At(8, 0), At(8, 5)}, {At(7, 0), At(7, 10)}, {At(9, 0), CTimeEx::Invalid()}}, true, At(7, 0), At(9, 0)},
        {{{At(8, 0), CTimeEx::Invalid()}, {At(9, 0), CTimeEx::Invalid()}}, true, At(8, 0), At(9, 0)},
        {{{At(8, 0), CTimeEx::Invalid()}, {At(8, 0), CTimeEx::Invalid()}}, false, {}, {}},
    };
    for (const auto& c : cases) {
        // The measurement lives through the whole loop, so the previous case's triggers have to go
        // first or they would widen the next span.
        Measure().m_triggers.RemoveAll();
        for (const auto& [occur, recover] : c.triggers)
            AddTrigger(1, occur, recover);
        Show();
        ASSERT_EQ(m_trig.m_graph.HasData(), c.hasData);
        if (!c.hasData) {
            EXPECT_TRUE(Draw(m_trig).empty());
            continue;
        }
        EXPECT_EQ(m_trig.m_graph.m_tmFirst, c.first);
        EXPECT_EQ(m_trig.m_graph.m_tmLast, c.last);
        // Nothing is compared here; the call takes the drawing code through spans that include
        // triggers without a valid recovery time.
        Draw(m_trig);
    }
}

TEST_F(GraphViewTest, TriggerLegendHasCaptionsAndTwoToneSwatches)
{
    UseChannels({0, 2});
    AddTrigger(1, At(8, 0), At(8, 5));
    AddTrigger(3, At(9, 0), At(9, 30));
    Show();
    CxRecordingDC dc;
    m_trig.DrawGraph(dc, kPlot.left, kPlot.top, kPlot.right, kPlot.bottom);
    const int L = kPlot.left;
    const int T = kPlot.top;
    EXPECT_EQ(dc.FindText("トリガーデータ").size(), 1u);
    // The captions name the two rows of swatches: maximum above, detected value below. Their tops
    // at T + 70 and T + 34 go with the swatches starting at T + 60 and T + 30. A trigger has no
    // minimum, so that caption must be absent.
    EXPECT_EQ(dc.FindText("最大").at(0).textBox.left, L + 30);
    EXPECT_EQ(dc.FindText("最大").at(0).textBox.top, T + 70);
    EXPECT_EQ(dc.FindText("検出").at(0).textBox.top, T + 34);
    EXPECT_EQ(dc.FindText("CH1:").at(0).textBox.left, L + 130);
    EXPECT_EQ(dc.FindText("CH3:").at(0).textBox.left, L + 290);
    EXPECT_TRUE(dc.FindText("最小").empty());
    std::vector<CxDrawRecord> swatches;
    for (const CxDrawRecord& r : dc.Records()) {
        // Trigger bars are filled rectangles too, but are drawn inside the clip, so this keeps the
        // legend's alone.
        if (r.kind == Kind::FillRect && !r.clip)
            swatches.push_back(r);
    }
    ASSERT_EQ(swatches.size(), 4u);
    // Each channel adds an upper swatch in its mark colour and then a lower one in its line
    // colour, so two channels give four. The third belongs to CH3, one entry of 160 units further
    // on: 230 + 160 = 390.
    EXPECT_EQ(swatches[0].rect, (CxRect{L + 230, T + 60, L + 270, T + 35}));
    EXPECT_EQ(swatches[0].brush.colour, StoreColour(m_doc.m_crMark[0]));
    EXPECT_EQ(swatches[1].rect, (CxRect{L + 230, T + 30, L + 270, T + 5}));
    EXPECT_EQ(swatches[1].brush.colour, StoreColour(m_doc.m_crLine[0]));
    EXPECT_EQ(swatches[2].rect.left, L + 390);
}

TEST_F(GraphViewTest, TriggerBarsKeepTheirMinimumWidthInsideThePlot)
{
    UseChannels({0, 1});
    const int L = kPlot.left;
    const int R = kPlot.right;
    const CTimeEx start = At(0, 0);
    const CTimeEx end = start + CTimeSpanEx::FromSeconds(10 * 86400);
    // Ten days on 1800 units make 480 seconds per unit. The first trigger's 36000 seconds are thus
    // 75 units wide, while one of two seconds comes to nothing and needs the minimum width of 10
    // to be seen.
    const double xs = 1800.0 / (10 * 86400);
    const auto x = [&](int seconds) { return L + static_cast<int>(seconds * xs); };
    const int mid = x(5 * 86400);
    AddTrigger(1, start, start + CTimeSpanEx::FromSeconds(36000));
    AddTrigger(1, start + CTimeSpanEx::FromSeconds(5 * 86400), start + CTimeSpanEx::FromSeconds(5 * 86400 + 2));
    AddTrigger(2, end - CTimeSpanEx::FromSeconds(2), end);
    AddTrigger(2, start + CTimeSpanEx::FromSeconds(6 * 86400), CTimeEx::Invalid());
    // This last trigger recovers at the very end, which fixes the span at exactly ten days and so
    // the scale used above.
    AddTrigger(1, start + CTimeSpanEx::FromSeconds(7 * 86400), end);
    Show();
    const auto bars = DataOf(Draw(m_trig), Kind::FillRect);
    ASSERT_EQ(bars.size(), 10u);  // 検出値 and 最大値 of each
    // Bars are expected in order of occurrence, not of adding: the two-second trigger at the end
    // was added third but comes last. It widens to the left, from R - 10, because growing to the
    // right would leave the plot. The trigger without a recovery runs to the right edge.
    const struct {
        int left;
        int right;
    } expected[] = {{L, L + 75}, {mid, mid + 10}, {x(6 * 86400), R},
                    {x(7 * 86400), R}, {R - 10, R}};
    // Bars come in pairs, the detected value at even places and the maximum at odd ones, both with
    // the same horizontal extent.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bars[2 * i].rect.left, expected[i].left) << i;
        EXPECT_EQ(bars[2 * i].rect.right, expected[i].right) << i;
        EXPECT_EQ(bars[2 * i + 1].rect.left, expected[i].left) << i;
    }
    // A detected value of 20 lies 20 * 16 = 320 units above the bottom, at y = 520. The bar is
    // centred on it, five units up and five down.
    const int y = kPlot.bottom - static_cast<int>(20 * (kPlot.bottom - kPlot.top) / 50.0);
    EXPECT_EQ(bars[0].rect.top, y + 5);
    EXPECT_EQ(bars[0].rect.bottom, y - 5);
    EXPECT_EQ(bars[0].brush.colour, StoreColour(m_doc.m_crLine[0]));
    EXPECT_EQ(bars[1].brush.colour, StoreColour(m_doc.m_crMark[0]));
}

TEST_F(GraphViewTest, TriggerPassStartsAtTheLastOccurrenceBeforeTheWindow)
{
    UseChannels({0, 1});
    AddTrigger(1, At(8, 0), At(8, 50));       // long, into the window: not drawn
    AddTrigger(2, At(8, 1), At(8, 2));
    AddTrigger(2, At(8, 3), At(8, 3, 2));     // short, just before the window: drawn at L
    AddTrigger(1, At(8, 30), At(9, 0));
    Show();
    // The span is 60 minutes, so zoom position 30 shows 31 of them, and scrolling by 10 puts the
    // window at 08:10 to 08:41.
    m_trig.OnHScroll(CGraphPane::kThumbPosition, 30, m_trig.ZoomBar());
    m_trig.OnHScroll(CGraphPane::kThumbPosition, 10, m_trig.TimeBar());
    ASSERT_EQ(m_trig.m_graph.m_tmFrom, At(8, 10));
    const auto bars = DataOf(Draw(m_trig), Kind::FillRect);
    // Two triggers with two bars each. The pass begins with the trigger of 08:03, the last to
    // occur before 08:10; the earlier ones are not visited, even the one lasting until 08:50.
    ASSERT_EQ(bars.size(), 4u);
    // The trigger of 08:03 ended before the window opened, so its place is left of the plot. It is
    // moved to the left edge and given the minimum width, and the line colour of CH2 shows which
    // trigger it is.
    EXPECT_EQ(bars[0].rect.left, kPlot.left);
    EXPECT_EQ(bars[0].rect.right, kPlot.left + 10);
    EXPECT_EQ(bars[0].brush.colour, StoreColour(m_doc.m_crLine[1]));
    EXPECT_GT(bars[2].rect.left, kPlot.left + 10);
}

TEST_F(GraphViewTest, TriggerReadoutNamesTheTriggerUnderThePointer)
{
    UseChannels({0, 1});
    AddTrigger(1, At(8, 0), At(8, 20), 15, 2401);
    AddTrigger(2, At(8, 30), At(9, 0), 40, 45);
    Show();
    LayOut(m_trig);
    QSignalSpy status(&m_trig, &CGraphPane::StatusText);
    // A little way into the plot, about a tenth of the hour shown, which falls inside the first
    // trigger, lasting from 08:00 to 08:20.
    MovePointer(m_trig, QPointF(150, 300));
    ASSERT_EQ(status.count(), 1);
    // Only the end of the text is compared, so what precedes the channel is left open. The maximum
    // of 2401 must read OVER instead of a number, while the detected 15 is printed as it is.
    EXPECT_TRUE(status[0][0].toString().endsWith(QStringLiteral(
        "CH1  検出 2024/05/01 08:00:00  検出OFF 2024/05/01 08:20:00  検出値 15  最大値 OVER")))
        << status[0][0].toString().toStdString();
}

} // namespace
