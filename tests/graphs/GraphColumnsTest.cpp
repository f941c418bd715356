#include "graphs/CViewIntvalGraph.h"
#include "settings/ColorRef.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/CxRecordingDC.h"
#include "tests/common/GeneratedIntervals.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/ScreenImage.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// A long generated recording (values wandering about a slow wave, a few
// holes and outages) on every channel, shown with all its marks. noise: how
// far a row strays from the wave, as a share of the generator's 10 mA.
class GraphColumnsTest : public ::testing::Test {
protected:
    void ShowRows(int count, double noise = 1.0)
    {
        m_pShown = std::make_shared<CMeasure>(m_doc.ShownMeasure());
        m_doc.ShowMeasure(m_pShown);
        CMeasure& measure = *m_pShown;
        FillGeneratedIntervals(measure.m_intervals, count);
        for (int i = 0; i < count; ++i) {
            CInterval& row = measure.m_intervals.ElementAt(i);
            for (int ch = 0; ch < 8; ++ch) {
                const double wave = 20.0 + 15.0 * std::sin(static_cast<double>(i) / (500.0 + 37.0 * ch));
                for (double* value : {&row.m_dCur[ch], &row.m_dMin[ch], &row.m_dMax[ch]})
                    *value = wave + (*value - wave) * noise;
            }
        }
        for (int& used : measure.m_bChUse)
            used = 1;
        m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    }

    // Both paths in the order the per-column path draws: every channel's
    // marks, then every line.
    QImage Render(CIntervalPlot::Path path)
    {
        QImage image = WhiteImage(1920, 1080);
        m_view.SetPlotPath(path, CIntervalPlot::Order::LinesLast);
        m_view.DrawOnImage(image);
        return image;
    }

    // The plot's inside in image pixels (the frame's lines excluded).
    QRect PlotPixels() const
    {
        const double scale = kScreenDpi / 254.0;
        const CxRect& plot = m_view.m_graph.m_rcPlot;
        const auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
        return QRect(QPoint(px(plot.left) + 1, px(-plot.top) + 1), QPoint(px(plot.right) - 1, px(-plot.bottom) - 1));
    }

    // Share of the plot's pixels that differ; with `reach` 1 a pixel counts
    // only when no pixel within one pixel of it in the other image has its colour.
    double DifferingShare(const QImage& a, const QImage& b, int reach = 0) const
    {
        const QRect plot = PlotPixels();
        const auto near = [&](const QImage& other, int x, int y, QRgb colour) {
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    if (other.pixel(x + dx, y + dy) == colour)
                        return true;
                }
            }
            return false;
        };
        int differing = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                if (a.pixel(x, y) == b.pixel(x, y))
                    continue;
                if (!near(b, x, y, a.pixel(x, y)) || !near(a, x, y, b.pixel(x, y)))
                    ++differing;
            }
        }
        return static_cast<double>(differing) / (plot.width() * plot.height());
    }

    CKVZViewDoc m_doc{"/nonexistent"};
    std::shared_ptr<CMeasure> m_pShown;
    CViewIntvalGraph m_view{m_doc};
};

TEST_F(GraphColumnsTest, HundredThousandRowsByColumnsLookLikeEveryRowDrawn)
{
    const struct {
        double noise;
        double strict;       // largest share of differing pixels
        double withinPixel;  // largest share differing further than one pixel
    } cases[] = {{0.1, 0.05, 0.02}, {1.0, 0.06, 0.045}};
    for (const auto& c : cases) {
        ShowRows(100000, c.noise);
        const QImage exact = Render(CIntervalPlot::Path::Exact);
        const QImage columns = Render(CIntervalPlot::Path::Columns);
        const double strict = DifferingShare(exact, columns);
        const double withinPixel = DifferingShare(exact, columns, 1);
        std::printf("noise %.0f mA: plot pixels differing %.2f %% (%.2f %% further than one pixel)\n", 10 * c.noise,
                    100 * strict, 100 * withinPixel);
        EXPECT_LE(strict, c.strict) << c.noise;
        EXPECT_LE(withinPixel, c.withinPixel) << c.noise;
    }
}

TEST_F(GraphColumnsTest, FewerRowsThanColumnsAreDrawnRowByRow)
{
    ShowRows(100000);
    CxRecordingDC wide;
    const auto drawAt = [&](CxRecordingDC& dc) {
        m_view.SetPlotPath(CIntervalPlot::Path::Auto);
        m_view.DrawGraph(dc, 300, 1000, 2100, 200);
    };
    m_view.OnHScroll(CGraphPane::kThumbPosition, m_view.ZoomBar()->maximum(), m_view.ZoomBar());
    drawAt(wide);
    CxRecordingDC exact;
    m_view.SetPlotPath(CIntervalPlot::Path::Exact);
    m_view.DrawGraph(exact, 300, 1000, 2100, 200);
    ASSERT_EQ(wide.Records().size(), exact.Records().size());
    for (std::size_t i = 0; i < exact.Records().size(); ++i) {
        EXPECT_EQ(wide.Records()[i].kind, exact.Records()[i].kind) << i;
        EXPECT_EQ(wide.Records()[i].points, exact.Records()[i].points) << i;
        EXPECT_EQ(wide.Records()[i].rect, exact.Records()[i].rect) << i;
    }
    m_view.OnHScroll(CGraphPane::kThumbPosition, 1, m_view.ZoomBar());
    CxRecordingDC whole;
    drawAt(whole);
    std::size_t lines = 0;
    std::size_t fills = 0;
    for (const CxDrawRecord& r : whole.Records()) {
        lines += r.clip && r.kind == CxDrawRecord::Kind::Lines ? 1 : 0;
        fills += r.clip && r.kind == CxDrawRecord::Kind::FillRects ? 1 : 0;
    }
    // One batch per channel and pass; a pass whose bands later ones cover
    // entirely draws nothing.
    EXPECT_EQ(lines, 8u);
    EXPECT_GT(fills, 0u);
    EXPECT_LE(fills, 8u * 3u);
}

// Where rows share columns every channel's marks come first and every line
// after them, so the first channel's line still shows under the last
// channel's marks; where each row has its own column the channels keep their
// order, each line under its own marks.
TEST_F(GraphColumnsTest, LinesLieOverEveryChannelsMarksWhereRowsShareColumns)
{
    ShowRows(100000);
    const auto kinds = [&] {
        CxRecordingDC dc;
        m_view.SetPlotPath(CIntervalPlot::Path::Auto);
        m_view.DrawGraph(dc, 300, 1000, 2100, 200);
        std::string order;
        for (const CxDrawRecord& r : dc.Records()) {
            if (r.clip && (r.kind == CxDrawRecord::Kind::Lines || r.kind == CxDrawRecord::Kind::Polyline))
                order += r.pen.width == 3 ? 'L' : 'm';
            else if (r.clip && (r.kind == CxDrawRecord::Kind::FillRects || r.kind == CxDrawRecord::Kind::Ellipse))
                order += 'm';
        }
        return order;
    };
    const std::string columns = kinds();
    ASSERT_EQ(columns.find_first_not_of('m'), columns.size() - 8);
    EXPECT_EQ(columns.substr(columns.size() - 8), "LLLLLLLL");

    m_view.OnHScroll(CGraphPane::kThumbPosition, m_view.ZoomBar()->maximum(), m_view.ZoomBar());
    const std::string rows = kinds();
    EXPECT_EQ(rows.front(), 'L');
    EXPECT_EQ(rows.back(), 'm');  // the last channel's marks over its line

    m_view.OnHScroll(CGraphPane::kThumbPosition, 1, m_view.ZoomBar());
    const QImage image = Render(CIntervalPlot::Path::Auto);
    const QRgb firstLine = ColorFromRef(m_doc.m_crLine[0]).rgb();
    int shown = 0;
    const QRect plot = PlotPixels();
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
        for (int x = plot.left(); x <= plot.right(); ++x)
            shown += image.pixel(x, y) == firstLine ? 1 : 0;
    }
    EXPECT_GT(shown, plot.width());  // at least a pixel a column
}

TEST_F(GraphColumnsTest, BreakWiderThanAColumnStaysOpenByColumns)
{
    ShowRows(100000);
    // Two days without rows in the middle, many columns wide at zoom 1.
    CIntervals& rows = m_pShown->m_intervals;
    CIntervals shifted = rows;
    rows.RemoveAll();
    for (int i = 0; i < shifted.GetSize(); ++i) {
        CInterval row = shifted.GetAt(i);
        if (i >= 50000)
            row.m_tm += CTimeSpanEx::FromSeconds(2 * 86400);
        rows.Put(row);
    }
    m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    CxRecordingDC dc(96);
    m_view.SetPlotPath(CIntervalPlot::Path::Auto);
    m_view.DrawGraph(dc, 300, 1000, 2100, 200);
    const int gapFrom = m_view.m_graph.X(shifted.GetAt(49999).m_tm);
    const int gapTo = m_view.m_graph.X(rows.GetAt(50000).m_tm);
    ASSERT_GT(gapTo - gapFrom, 40);
    const int middle = (gapFrom + gapTo) / 2;
    int lineBatches = 0;
    for (const CxDrawRecord& r : dc.Records()) {
        if (!r.clip)
            continue;
        if (r.kind == CxDrawRecord::Kind::Lines) {
            ++lineBatches;
            for (std::size_t i = 0; i + 1 < r.points.size(); i += 2)
                EXPECT_FALSE(r.points[i].x < middle && r.points[i + 1].x > middle);
        }
        if (r.kind == CxDrawRecord::Kind::FillRects) {
            for (const CxRect& rc : r.rects)
                EXPECT_FALSE(rc.left <= middle && rc.right > middle);
        }
    }
    EXPECT_EQ(lineBatches, 8);
}

} // namespace
