#include "compare/CCompareBar.h"
#include "compare/CCompareChoice.h"
#include "compare/CCompareGraph.h"
#include "compare/CCompareSet.h"
#include "compare/CCompareWindow.h"
#include "compare/CStatsTable.h"
#include "compare/CTrendPane.h"
#include "compare/CTrendPrint.h"
#include "graphs/CTimeGraph.h"
#include "settings/ColorRef.h"
#include "store/CKVZViewDoc.h"
#include "support/CElidingLabel.h"
#include "support/CxRecordingDC.h"
#include "tests/common/GeneratedIntervals.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/ScreenImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A recording from `start` with `rows` rows a minute apart (the first a
// minute after the start); CH1's present value is base + the row's minute
// count, CH2's twice that; channels `used` in use.
CMeasure Recording(const CTimeEx& start, int rows, double base, std::vector<int> used = {0, 1})
{
    CMeasure measure;
    measure.m_tmStart = start;
    measure.m_intervals.m_nIntervalMin = 1;
    for (const int ch : used)
        measure.m_bChUse[ch] = 1;
    for (int i = 1; i <= rows; ++i) {
        CInterval row;
        row.m_tm = start + CTimeSpanEx::FromSeconds(60 * i);
        for (int ch = 0; ch < 8; ++ch) {
            row.m_dCur[ch] = (base + i) * (ch + 1);
            row.m_dMin[ch] = row.m_dCur[ch];
            row.m_dMax[ch] = row.m_dCur[ch];
        }
        measure.m_intervals.Put(row);
    }
    return measure;
}

class CompareTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }

    void Add(const std::string& customer, const std::string& name, const CMeasure& measure)
    {
        CCustomer& c = m_doc.m_customers.ElementAt(m_doc.m_customers.FindOrAdd(customer));
        CMeasures& n = c.ElementAt(c.FindOrAdd(name));
        n.ElementAt(n.FindOrAdd(measure.m_tmStart)) = measure;
    }

    // As 表示 does: the store's object becomes the shown one.
    void Show(const std::string& customer, const std::string& name, const CTimeEx& start)
    {
        const CMeasures* measures = FindPlace(m_doc.m_customers, customer, name);
        ASSERT_NE(measures, nullptr);
        m_doc.ShowMeasure(measures->ShareAt(measures->Find(start)));
        m_doc.m_strCustomer = customer;
        m_doc.m_strMeasName = name;
    }

    CKVZViewDoc m_doc{"/nonexistent"};
    const CTimeEx m_may{2024, 5, 1, 10, 0, 0};
    const CTimeEx m_june{2024, 6, 3, 14, 30, 0};
};

TEST_F(CompareTest, ElapsedTimePutsBothStartsAtTheOrigin)
{
    Add("需要家", "第１変電室", Recording(m_may, 10, 0));
    Add("需要家", "第１変電室", Recording(m_june, 10, 100));
    Show("需要家", "第１変電室", m_june);
    CCompareWindow window(m_doc);
    const CCompareSet& set = window.Set();
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.At(0).measure->m_tmStart, m_june);
    EXPECT_EQ(set.At(1).measure->m_tmStart, m_may);
    EXPECT_EQ(set.m_align, CCompareSet::Align::Elapsed);
    EXPECT_EQ(set.OriginSec(), CTimeGraph::TimeToSeconds(m_june));
    EXPECT_EQ(set.OffsetSec(1), CTimeGraph::TimeToSeconds(m_june) - CTimeGraph::TimeToSeconds(m_may));

    // Five minutes after each start: June's row 5 (value 105) and May's (5).
    const QString readout = window.Graph()->Readout(set.OriginSec() + 300, 1);
    EXPECT_EQ(readout, QStringLiteral("経過 0日 00:05:00   ① 2024/06/03 14:35 CH1 105 CH2 210"
                                      "   ② 2024/05/01 10:05 CH1 5 CH2 10"));
    // An hour in, neither has a row near the pointer.
    EXPECT_EQ(window.Graph()->Readout(set.OriginSec() + 3600, 1),
              QStringLiteral("経過 0日 01:00:00   ① --   ② --"));
}

TEST_F(CompareTest, TimeOfDayMovesByWholeDays)
{
    Add("需要家", "第１変電室", Recording(m_may, 10, 0));
    Add("需要家", "第１変電室", Recording(CTimeEx(2024, 6, 3, 10, 3, 0), 10, 100));
    Show("需要家", "第１変電室", m_may);
    CCompareWindow window(m_doc);
    window.Bar()->TimeOfDayButton()->click();
    const CCompareSet& set = window.Set();
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.m_align, CCompareSet::Align::TimeOfDay);
    // The shown May recording and, with none before it, June's after it.
    EXPECT_EQ(set.At(1).measure->m_tmStart, CTimeEx(2024, 6, 3, 10, 3, 0));
    EXPECT_EQ(set.OffsetSec(1), -33 * 86400);
    // At 10:06 on May's day: May's row 6, June's row 3 (10:06 on its day).
    const int32_t at = CTimeGraph::TimeToSeconds(CTimeEx(2024, 5, 1, 10, 6, 0));
    EXPECT_EQ(window.Graph()->Readout(at, 1), QStringLiteral("2024/05/01 10:06:00   ① 2024/05/01 10:06 CH1 6 CH2 12"
                                                             "   ② 2024/06/03 10:06 CH1 103 CH2 206"));

    // The lines: June's first point (10:04) lies three minutes right of
    // May's (10:01), on the graph's own scale.
    CxRecordingDC dc;
    window.Graph()->SetPlotPath(CIntervalPlot::Path::Exact);
    window.Graph()->DrawGraph(dc, 200, -400, 2200, -1400);
    const CTimeGraph& graph = window.Graph()->m_graph;
    std::vector<CxPoint> firstPoints(2);
    for (const CxDrawRecord& r : dc.Records()) {
        for (int i = 0; i < 2; ++i) {
            if (r.kind == CxDrawRecord::Kind::Polyline && r.pen.colour == CCompareGraph::MeasureColour(i) &&
                r.pen.style == CxPenStyle::Solid)
                firstPoints[static_cast<std::size_t>(i)] = r.points.front();
        }
    }
    EXPECT_EQ(firstPoints[0].x, graph.XOfSeconds(CTimeGraph::TimeToSeconds(CTimeEx(2024, 5, 1, 10, 1, 0))));
    EXPECT_EQ(firstPoints[1].x, graph.XOfSeconds(CTimeGraph::TimeToSeconds(CTimeEx(2024, 5, 1, 10, 4, 0))));
    EXPECT_EQ(firstPoints[1].y, graph.Y(101));
    // The axis names the time of day of May's day; CH2 has the second style.
    EXPECT_FALSE(dc.FindText("時刻").empty());
    EXPECT_FALSE(dc.FindText("① 2024/05/01 10:00").empty());
    EXPECT_FALSE(dc.FindText("② 2024/06/03 10:03").empty());
    bool dashed = false;
    for (const CxDrawRecord& r : dc.Records())
        dashed = dashed || (r.kind == CxDrawRecord::Kind::Polyline && r.pen.style == CxPenStyle::Dash &&
                            r.pen.colour == CCompareGraph::MeasureColour(1));
    EXPECT_TRUE(dashed);
}

TEST_F(CompareTest, ElapsedAxisNamesDaysAndHoursFromTheStart)
{
    CMeasure first = Recording(CTimeEx(2024, 5, 1, 10, 20, 0), 3 * 24 * 60, 0);
    Add("需要家", "第１変電室", first);
    Show("需要家", "第１変電室", first.m_tmStart);
    CCompareWindow window(m_doc);
    CxRecordingDC dc;
    window.Graph()->DrawGraph(dc, 200, -400, 2200, -1400);
    // Three days: midnights of elapsed days name their day; the first label
    // (at the first hour with room for it) names day 0.
    EXPECT_FALSE(dc.FindText("0日 1時").empty());
    EXPECT_FALSE(dc.FindText("1日").empty());
    EXPECT_FALSE(dc.FindText("2日").empty());
    EXPECT_FALSE(dc.FindText("経過時間").empty());
}

TEST_F(CompareTest, DefaultChoices)
{
    const CTimeEx t1(2024, 1, 10, 9, 0, 0);
    const CTimeEx t2(2024, 4, 10, 9, 0, 0);
    const CTimeEx t3(2024, 7, 10, 9, 0, 0);
    for (const CTimeEx& t : {t1, t2, t3})
        Add("需要家", "第１変電室", Recording(t, 2, 0));
    Add("需要家", "離れ", Recording(t2, 2, 0));
    const struct {
        const char* name;
        CTimeEx shown;
        std::vector<CTimeEx> expected;
    } cases[] = {
        {"第１変電室", t2, {t2, t1}},
        {"第１変電室", t1, {t1, t2}},
        {"第１変電室", t3, {t3, t2}},
        {"離れ", t2, {t2}},
        {"第１変電室", CTimeEx::Invalid(), {t3, t2}},  // nothing shown: the first name with any, its latest two
    };
    for (const auto& c : cases) {
        const std::vector<CCompareChoice> choices =
            DefaultCompareChoices(m_doc.m_customers, c.shown.IsValid() ? "需要家" : "", c.name, c.shown);
        std::vector<CTimeEx> starts;
        for (const CCompareChoice& choice : choices) {
            EXPECT_EQ(choice.customer, "需要家");
            starts.push_back(choice.start);
        }
        EXPECT_EQ(starts, c.expected) << c.name << " " << c.shown.Format("%Y/%m/%d");
    }
}

TEST_F(CompareTest, OneMeasurementAloneCanBeJoinedByAnother)
{
    Add("需要家", "離れ", Recording(m_may, 5, 0));
    Show("需要家", "離れ", m_may);
    CCompareWindow window(m_doc);
    CCompareBar& bar = *window.Bar();
    ASSERT_EQ(bar.RowCount(), 1);
    EXPECT_FALSE(bar.RemoveButton(0)->isEnabled());
    EXPECT_TRUE(bar.AddButton()->isEnabled());

    Add("需要家", "別の場所", Recording(m_june, 5, 0, {4}));
    window.StoreChanged();
    bar.AddButton()->click();
    ASSERT_EQ(bar.RowCount(), 2);
    bar.CustomerCombo(1)->setCurrentIndex(0);
    bar.MeasNameCombo(1)->setCurrentIndex(bar.MeasNameCombo(1)->findText(QStringLiteral("別の場所")));
    emit bar.MeasNameCombo(1)->activated(bar.MeasNameCombo(1)->currentIndex());
    ASSERT_EQ(window.Set().Count(), 2);
    EXPECT_EQ(window.Set().At(1).choice.measName, "別の場所");
    // CH5 is in use in the new one: its box can be ticked, and is not yet.
    EXPECT_TRUE(bar.ChannelBox(4)->isEnabled());
    EXPECT_FALSE(bar.ChannelBox(4)->isChecked());
    EXPECT_TRUE(bar.ChannelBox(0)->isChecked());
    EXPECT_FALSE(bar.ChannelBox(2)->isEnabled());
    // Two measurements in the store now: two rows stay.
    EXPECT_FALSE(bar.RemoveButton(1)->isEnabled());
}

TEST_F(CompareTest, RowsGrowToFourAndShrinkToTwo)
{
    for (int month = 1; month <= 5; ++month)
        Add("需要家", "第１変電室", Recording(CTimeEx(2024, month, 1, 9, 0, 0), 3, month));
    Show("需要家", "第１変電室", CTimeEx(2024, 5, 1, 9, 0, 0));
    CCompareWindow window(m_doc);
    CCompareBar& bar = *window.Bar();
    bar.AddButton()->click();
    bar.AddButton()->click();
    EXPECT_EQ(bar.RowCount(), 4);
    EXPECT_FALSE(bar.AddButton()->isEnabled());
    // Each new row takes the latest measurement before the earliest chosen.
    std::vector<int> months;
    for (const CCompareSet::Entry& entry : window.Set().Entries())
        months.push_back(entry.measure->m_tmStart.GetMonth());
    EXPECT_EQ(months, (std::vector<int>{5, 4, 3, 2}));
    bar.RemoveButton(0)->click();
    bar.RemoveButton(0)->click();
    EXPECT_EQ(bar.RowCount(), 2);
    EXPECT_FALSE(bar.RemoveButton(0)->isEnabled());
    months.clear();
    for (const CCompareSet::Entry& entry : window.Set().Entries())
        months.push_back(entry.measure->m_tmStart.GetMonth());
    EXPECT_EQ(months, (std::vector<int>{3, 2}));
}

TEST_F(CompareTest, NoEnabledChannelDrawsAnEmptyPlot)
{
    Add("需要家", "第１変電室", Recording(m_may, 10, 0, {}));
    Add("需要家", "第１変電室", Recording(m_june, 10, 0, {}));
    Show("需要家", "第１変電室", m_june);
    CCompareWindow window(m_doc);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_FALSE(window.Bar()->ChannelBox(ch)->isEnabled()) << ch;
    CxRecordingDC dc;
    window.Graph()->DrawGraph(dc, 200, -400, 2200, -1400);
    for (const CxDrawRecord& r : dc.Records())
        EXPECT_NE(r.kind, CxDrawRecord::Kind::Polyline);
    EXPECT_EQ(window.Graph()->Readout(window.Set().OriginSec() + 120, 1),
              QStringLiteral("経過 0日 00:02:00   ① 2024/06/03 14:32   ② 2024/05/01 10:02"));
}

// What a recording changed in the store meanwhile does not reach the window
// until it is chosen again.
TEST_F(CompareTest, KeepsWhatWasChosen)
{
    Add("需要家", "第１変電室", Recording(m_may, 10, 0));
    Add("需要家", "第１変電室", Recording(m_june, 10, 100));
    Show("需要家", "第１変電室", m_june);
    CCompareWindow window(m_doc);
    CMeasures& measures = m_doc.m_customers.ElementAt(0).ElementAt(0);
    measures.ElementAt(measures.Find(m_june)).m_intervals.ElementAt(0).m_dCur[0] = 999;
    EXPECT_EQ(window.Set().At(0).measure->m_intervals.GetAt(0).m_dCur[0], 101);
    emit window.Bar()->MeasureCombo(0)->activated(window.Bar()->MeasureCombo(0)->currentIndex());
    EXPECT_EQ(window.Set().At(0).measure->m_intervals.GetAt(0).m_dCur[0], 999);
}

// A million rows: each recording is drawn per device column, from its
// pyramid, not row by row.
TEST_F(CompareTest, AMillionRowsArePaintedPerColumn)
{
    CMeasure big;
    FillGeneratedIntervals(big.m_intervals, 1'000'000);
    big.m_tmStart = big.m_intervals.GetAt(0).m_tm;
    for (int& used : big.m_bChUse)
        used = 1;
    Add("需要家", "第１変電室", big);
    Add("需要家", "第１変電室", Recording(m_may, 3000, 0));
    Show("需要家", "第１変電室", m_may);
    CCompareWindow window(m_doc);
    ASSERT_EQ(window.Set().Count(), 2);
    EXPECT_EQ(window.Set().At(1).measure->m_intervals.GetSize(), 1'000'000);
    QImage image = WhiteImage(1200, 700);
    window.Graph()->DrawOnImage(image);
    EXPECT_EQ(window.Graph()->LastPaintByColumns(), (std::vector<bool>{true, true}));
}

// The interval graph's input: a wheel notch over the plot zooms in around
// the pointer, + zooms in, End goes to the end, and the readout follows.
TEST_F(CompareTest, WheelAndKeysZoomAndScroll)
{
    Add("需要家", "第１変電室", Recording(m_may, 3000, 0));
    Add("需要家", "第１変電室", Recording(m_june, 2000, 100));
    Show("需要家", "第１変電室", m_june);
    CCompareWindow window(m_doc);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    CCompareGraph& graph = *window.Graph();
    ASSERT_EQ(graph.m_graph.m_nZoomPos, 1);
    const CxRect& plot = graph.m_graph.m_rcPlot;
    const double pixels = graph.logicalDpiX() / 254.0;
    const QPointF middle((plot.left + plot.right) / 2.0 * pixels, -(plot.top + plot.bottom) / 2.0 * pixels);
    QMouseEvent move(QEvent::MouseMove, middle, graph.mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&graph, &move);
    const QString before = window.ReadoutLabel()->text();
    EXPECT_TRUE(before.startsWith(QStringLiteral("経過 1日 "))) << before.toStdString();
    QWheelEvent wheel(middle, graph.mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&graph, &wheel);
    const int32_t window1 = graph.m_graph.WindowSeconds();
    EXPECT_GT(graph.m_graph.m_nZoomPos, 1);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
    QApplication::sendEvent(&graph, &plus);
    EXPECT_LT(graph.m_graph.WindowSeconds(), window1);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(&graph, &end);
    EXPECT_EQ(graph.TimeBar()->value(), graph.TimeBar()->maximum());
    EXPECT_NE(window.ReadoutLabel()->text(), before);
}

// One present value that reads OVER does not set the scale for the rest.
TEST_F(CompareTest, AnOverValueDoesNotSetTheScale)
{
    Add("需要家", "第１変電室", Recording(m_may, 10, 0));
    CMeasure withOver = Recording(m_june, 10, 0);
    withOver.m_intervals.ElementAt(4).m_dCur[0] = 3000;
    Add("需要家", "第１変電室", withOver);
    Show("需要家", "第１変電室", m_may);
    CCompareWindow plain(m_doc);
    const int range = plain.Graph()->m_graph.m_nRange;
    Show("需要家", "第１変電室", m_june);
    CCompareWindow over(m_doc);
    ASSERT_EQ(over.Set().Count(), 2);
    EXPECT_EQ(over.Graph()->m_graph.m_nRange, range);
    EXPECT_LT(range, 2401);
}

TEST_F(CompareTest, TheFirstTabIsTheComparison)
{
    Add("需要家", "第１変電室", Recording(m_may, 10, 0));
    CCompareWindow window(m_doc);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("測定の比較"));
    EXPECT_EQ(window.Tabs()->tabText(0), QStringLiteral("比較"));
    EXPECT_EQ(window.Customer(), "需要家");
    EXPECT_EQ(window.MeasName(), "第１変電室");
}

// Long readouts (four recordings, eight channels) are cut to the width the
// window has: it keeps its size, and its print buttons stay in sight.
TEST_F(CompareTest, LongReadoutsKeepTheWindowsSize)
{
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7};
    for (int month = 1; month <= 4; ++month)
        Add("需要家", "第１変電室", Recording(CTimeEx(2024, month, 1, 9, 0, 0), 120, 10.0 * month, all));
    Show("需要家", "第１変電室", CTimeEx(2024, 4, 1, 9, 0, 0));
    CCompareWindow window(m_doc);
    window.Bar()->AddButton()->click();
    window.Bar()->AddButton()->click();
    ASSERT_EQ(window.Set().Count(), 4);
    window.resize(1100, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The readout's text set the window's minimum width, which widened it
    // (to 2147 pixels) and pushed the print buttons off the screen.
    const auto keepsItsSize = [&] {
        const QPoint right = window.PdfButton()->mapTo(&window, QPoint(window.PdfButton()->width(), 0));
        return window.minimumSizeHint().width() <= 1100 && window.width() == 1100 && right.x() <= window.width();
    };
    CCompareGraph& graph = *window.Graph();
    const CxRect& plot = graph.m_graph.m_rcPlot;
    const double pixels = graph.logicalDpiX() / 254.0;
    QTest::mouseMove(&graph, QPoint(static_cast<int>((plot.left + plot.right) / 2.0 * pixels),
                                    static_cast<int>(-(plot.top + plot.bottom) / 2.0 * pixels)));
    QApplication::processEvents();
    EXPECT_GT(window.ReadoutLabel()->text().size(), 300);
    EXPECT_TRUE(keepsItsSize()) << window.minimumSizeHint().width();

    window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    QApplication::processEvents();
    CTrendPane& trend = *window.Trend();
    trend.repaint();
    QTest::mouseMove(&trend, QPoint(trend.ScreenX(CTimeEx(2024, 4, 1, 10, 0, 0)), trend.ScreenPlot().center().y()));
    QApplication::processEvents();
    EXPECT_GT(trend.Readout().size(), 150);
    EXPECT_TRUE(keepsItsSize()) << window.minimumSizeHint().width();
}

// A chosen recording the store no longer has stays chosen, and its row says
// so: the row and the graph name the same recording (the lists fell back to
// the latest recording while the graph kept the removed one).
TEST_F(CompareTest, ARecordingGoneFromTheStoreStaysChosenInItsRow)
{
    Add("需要家", "第１変電室", Recording(m_may, 10, 0));
    Add("需要家", "第１変電室", Recording(m_june, 10, 100));
    Add("需要家", "第１変電室", Recording(CTimeEx(2024, 7, 1, 9, 0, 0), 10, 200));
    Show("需要家", "第１変電室", m_june);
    CCompareWindow window(m_doc);
    CCompareBar& bar = *window.Bar();
    CMeasures& measures = m_doc.m_customers.ElementAt(0).ElementAt(0);
    measures.RemoveAt(measures.Find(m_june));
    window.StoreChanged();
    ASSERT_EQ(window.Set().Count(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(bar.Choice(row), window.Set().At(row).choice) << row;
    EXPECT_TRUE(bar.MeasureCombo(0)->currentText().contains(QStringLiteral("ストアにありません")));
    EXPECT_FALSE(bar.MeasureCombo(1)->currentText().contains(QStringLiteral("ストアにありません")));

    // The whole customer gone: both rows keep theirs.
    m_doc.m_customers.RemoveAll();
    window.StoreChanged();
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(bar.Choice(row), window.Set().At(row).choice) << row;
        EXPECT_TRUE(bar.CustomerCombo(row)->currentText().contains(QStringLiteral("ストアにありません"))) << row;
    }
}

// No channel ticked in 推移: the statistics table, its CSV and its pages
// stay empty (an empty channel list means every channel to the figures).
TEST_F(CompareTest, NoChannelTickedLeavesTheStatisticsEmpty)
{
    Add("需要家", "第１変電室", Recording(m_may, 10, 0));
    Add("需要家", "第１変電室", Recording(m_june, 10, 100));
    Show("需要家", "第１変電室", m_june);
    CCompareWindow window(m_doc);
    window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    CStatsTable& table = *window.StatsTable();
    ASSERT_EQ(table.Rows().size(), 4u);
    for (int ch = 1; ch <= 2; ++ch)
        window.Trend()->findChild<QCheckBox*>(QStringLiteral("trendCh%1").arg(ch))->setChecked(false);
    EXPECT_TRUE(window.Trend()->Channels().empty());
    EXPECT_TRUE(table.Rows().empty());
    EXPECT_EQ(table.Table()->model()->rowCount(), 0);
    EXPECT_FALSE(table.findChild<QPushButton*>(QStringLiteral("statsCsv"))->isEnabled());
    std::string error;
    ASSERT_TRUE(window.TrendPages().PreparePages({0, 0, 2770, -1900}, &error)) << error;
    EXPECT_EQ(window.TrendPages().PageCount(), 1);
}

// Recordings 68 years apart still lie on one axis: their offsets and the
// axis are worked out in 64 bits (the earlier one's last rows, moved onto the
// later one's start, lie past what 32 bits of seconds hold).
TEST_F(CompareTest, RecordingsFarApartShareTheAxis)
{
    const CTimeEx late(2080, 1, 18, 9, 0, 0);
    const CTimeEx early(2012, 1, 5, 9, 0, 0);
    Add("需要家", "第１変電室", Recording(early, 3 * 24 * 60, 0));
    Add("需要家", "第１変電室", Recording(late, 60, 0));
    Show("需要家", "第１変電室", late);
    CCompareWindow window(m_doc);
    const CCompareSet& set = window.Set();
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.OffsetSec(1), int64_t{CTimeGraph::TimeToSeconds(late)} - CTimeGraph::TimeToSeconds(early));
    ASSERT_TRUE(window.Graph()->m_graph.HasData());
    EXPECT_EQ(window.Graph()->m_graph.m_tmLast, late + CTimeSpanEx::FromSeconds(3 * 86400));
}

// Rows before the graphs' epoch (a recorder whose clock was reset) are
// placed at it, and the window says so as the main graphs do: once, not
// again for the other alignment or the tab 推移; a place whose early
// recording is not chosen says so when 推移 shows it.
TEST_F(CompareTest, TimesBeforeTheEpochAreNoticedOncePerWindow)
{
    const CTimeEx reset(2011, 12, 31, 23, 0, 0);
    Add("需要家", "第１変電室", Recording(reset, 120, 0));
    Add("需要家", "第１変電室", Recording(m_may, 10, 0));
    Add("需要家", "第１変電室", Recording(m_june, 10, 0));
    const QString epoch = QStringLiteral("このソフトが処理できる時間範囲より過去の時間が処理されました");
    {
        Show("需要家", "第１変電室", reset);
        CCompareWindow window(m_doc);
        QSignalSpy notices(&window, &CCompareWindow::Notice);
        QApplication::processEvents();
        ASSERT_EQ(notices.count(), 1);
        EXPECT_EQ(notices[0][0].toString(), epoch);
        window.Bar()->TimeOfDayButton()->click();
        window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
        QApplication::processEvents();
        EXPECT_EQ(notices.count(), 1);
    }
    Show("需要家", "第１変電室", m_june);
    CCompareWindow window(m_doc);
    QSignalSpy notices(&window, &CCompareWindow::Notice);
    QApplication::processEvents();
    EXPECT_EQ(notices.count(), 0);
    window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    QApplication::processEvents();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), epoch);
}

// Pixels of a colour in an image.
int PixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

// The window as it is shown at a few zooms, both alignments and the tab
// 推移, each picture checked for what it must show, and kept to look at
// (in KVZ_PICTURES when set, else under the build folder): a year-long and
// a week-long recording.
TEST_F(CompareTest, Pictures)
{
    const QString folder = qEnvironmentVariableIsSet("KVZ_PICTURES")
                               ? qEnvironmentVariable("KVZ_PICTURES")
                               : QStringLiteral(KVZ_BINARY_DIR "/pictures");
    QDir().mkpath(folder);
    CMeasure before;
    FillGeneratedIntervals(before.m_intervals, 10 * 24 * 60, {0, 0, 0}, 3);
    before.m_tmStart = CTimeEx(2014, 1, 1, 0, 0, 0);
    CMeasure after;
    FillGeneratedIntervals(after.m_intervals, 8 * 24 * 60, {0, 0, 0}, 7);
    after.m_tmStart = CTimeEx(2014, 1, 1, 0, 0, 0);
    // Values near their slow wave (a fifth of the generator's spread), the
    // later recording lower: a repair that worked.
    for (CMeasure* m : {&before, &after}) {
        for (int i = 0; i < m->m_intervals.GetSize(); ++i) {
            CInterval& row = m->m_intervals.ElementAt(i);
            for (int ch = 0; ch < 8; ++ch) {
                const double wave = 20.0 + 15.0 * std::sin(static_cast<double>(i) / (500.0 + 37.0 * ch));
                row.m_dCur[ch] = (wave + (row.m_dCur[ch] - wave) * 0.2) * (m == &after ? 0.6 : 1.0);
            }
        }
    }
    for (int i = 0; i < after.m_intervals.GetSize(); ++i) {
        CInterval& row = after.m_intervals.ElementAt(i);
        row.m_tm = row.m_tm + CTimeSpanEx::FromSeconds(int64_t{200} * 86400 + 6 * 3600 + 15 * 60);
    }
    after.m_tmStart = after.m_intervals.GetAt(0).m_tm;
    for (CMeasure* m : {&before, &after}) {
        m->m_bChUse[0] = m->m_bChUse[2] = 1;
    }
    Add("需要家", "第１変電室", before);
    Add("需要家", "第１変電室", after);
    Show("需要家", "第１変電室", after.m_tmStart);
    CCompareWindow window(m_doc);
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Each picture is saved, and the window keeps its size in all of them.
    const auto grab = [&](const char* name) {
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        EXPECT_TRUE(image.save(folder + QStringLiteral("/") + QString::fromUtf8(name) + QStringLiteral(".png")));
        EXPECT_EQ(window.size(), QSize(1200, 800)) << name;
        return image;
    };
    CCompareGraph& graph = *window.Graph();
    // The graph's texts as they are drawn now.
    const auto texts = [&] {
        CxRecordingDC dc;
        const CxRect plot = graph.m_graph.m_rcPlot;
        graph.DrawGraph(dc, plot.left, plot.top, plot.right, plot.bottom);
        std::string all;
        for (const CxDrawRecord& r : dc.Records())
            all += r.kind == CxDrawRecord::Kind::Text ? r.text + "\n" : "";
        return all;
    };
    // The pointer two thirds across the plot: hairline and readout.
    const CxRect& plot = graph.m_graph.m_rcPlot;
    const double pixels = graph.logicalDpiX() / 254.0;
    const QPointF pointer((plot.left + (plot.right - plot.left) * 2.0 / 3) * pixels,
                          -(plot.top + plot.bottom) / 2.0 * pixels);
    QMouseEvent move(QEvent::MouseMove, pointer, graph.mapToGlobal(pointer), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&graph, &move);
    const QImage elapsed = grab("compare-elapsed");
    const QString readout = window.ReadoutLabel()->text();
    // Two thirds into ten days: each recording's row six days and 16 hours in.
    const QRegularExpression rows(QStringLiteral("^経過 6日 \\d\\d:\\d\\d:\\d\\d   ① 2014/07/26 \\d\\d:\\d\\d CH1 \\d+ CH3 \\d+"
                                                 "   ② 2014/01/07 \\d\\d:\\d\\d CH1 \\d+ CH3 \\d+$"));
    EXPECT_TRUE(rows.match(readout).hasMatch()) << readout.toStdString();
    // Ten days of minutes per column: each recording's band and line.
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(PixelsOf(elapsed, CCompareGraph::BandColour(i)), 1000) << i;
        EXPECT_GT(PixelsOf(elapsed, CCompareGraph::MeasureColour(i)), 300) << i;
    }
    EXPECT_NE(texts().find("9日"), std::string::npos);

    CGraphPane& pane = *window.Graph();
    const int32_t whole = pane.m_graph.WindowSeconds();
    for (int i = 0; i < 8; ++i)
        pane.OnHScroll(CGraphPane::kThumbPosition, pane.m_graph.ZoomPosScaledBy(0.5), pane.ZoomBar());
    grab("compare-elapsed-zoomed");
    EXPECT_NEAR(pane.m_graph.WindowSeconds(), whole / 256.0, whole / 256.0 * 0.05);
    for (int i = 0; i < 4; ++i)
        pane.OnHScroll(CGraphPane::kThumbPosition, pane.m_graph.ZoomPosScaledBy(0.5), pane.ZoomBar());
    grab("compare-elapsed-hours");
    // An hour and a half: the minute row and "0日 0時" at its start.
    EXPECT_LT(pane.m_graph.WindowSeconds(), 2 * 3600);
    EXPECT_NE(texts().find("0日 0時"), std::string::npos) << texts();
    EXPECT_NE(texts().find("分"), std::string::npos);

    window.Bar()->TimeOfDayButton()->click();
    grab("compare-time-of-day");
    const std::string clock = texts();
    EXPECT_NE(clock.find("横軸：時刻（各測定の初日を重ねて）"), std::string::npos);
    EXPECT_NE(clock.find("7月20日 1時"), std::string::npos) << clock;
    // The readout follows the new axis at once (it kept the elapsed time).
    EXPECT_TRUE(window.ReadoutLabel()->text().startsWith(QStringLiteral("2014/07/2")))
        << window.ReadoutLabel()->text().toStdString();
    for (int i = 0; i < 6; ++i)
        pane.OnHScroll(CGraphPane::kThumbPosition, pane.m_graph.ZoomPosScaledBy(0.5), pane.ZoomBar());
    grab("compare-time-of-day-zoomed");
    EXPECT_NE(texts().find("7月20日"), std::string::npos);

    window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    const QImage trend = grab("compare-trend-tab");
    EXPECT_EQ(window.Trend()->RecordingCount(), 2);
    EXPECT_EQ(window.StatsTable()->Rows().size(), 4u);
    ASSERT_EQ(window.Trend()->SpanBars().size(), 2u);
    for (const QRect& bar : window.Trend()->SpanBars())
        EXPECT_FALSE(bar.isEmpty());
    EXPECT_GT(PixelsOf(trend, ColorFromRef(m_doc.m_crLine[0])), 20);

    // Half a year at 15 minutes beside the ten days: the axis in day numbers.
    CMeasure halfYear;
    FillGeneratedIntervals(halfYear.m_intervals, 200 * 96, {0, 0, 0, 15}, 5);
    halfYear.m_tmStart = CTimeEx(2013, 12, 31, 23, 45, 0);
    halfYear.m_bChUse[0] = 1;
    Add("需要家", "第１変電室", halfYear);
    Show("需要家", "第１変電室", halfYear.m_tmStart);
    CCompareWindow months(m_doc);
    months.resize(1200, 800);
    months.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&months));
    QApplication::processEvents();
    EXPECT_TRUE(months.grab().save(folder + QStringLiteral("/compare-months.png")));
    CxRecordingDC dc;
    const CxRect monthsPlot = months.Graph()->m_graph.m_rcPlot;
    months.Graph()->DrawGraph(dc, monthsPlot.left, monthsPlot.top, monthsPlot.right, monthsPlot.bottom);
    EXPECT_FALSE(dc.FindText("100日").empty());
}

} // namespace
