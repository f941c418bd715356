/*
 * Supplies the interval graph's time span, header, data pass and pointer text from the document's
 * shown measurement. Showing a measurement builds m_pyramid from its rows, and DrawData passes
 * that pyramid with the rows to CIntervalPlot. Both steps go through CurrentPyramid, which
 * remembers in m_pPyramidMeasure the measurement the pyramid was built from and rebuilds when that
 * is no longer the shown one. The header legends are placed relative to the plot rectangle.
 */
#include "graphs/CViewIntvalGraph.h"

#include "graphs/CGraphHeader.h"
#include "model/ValueText.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/XGDI.h"

#include <algorithm>
#include <cmath>
#include <vector>

CViewIntvalGraph::CViewIntvalGraph(CKVZViewDoc& doc, QWidget* parent)
    : CGraphPane(doc, KVZHint::kIntervalRange, parent)
{
}

void CViewIntvalGraph::LoadTimeRange()
{
    const CIntervals& rows = GetDocument().ShownMeasure().m_intervals;
    const int count = rows.GetSize();
    // A single row has no duration, so fewer than two rows are reported as no range, with invalid
    // times.
    if (count < 2) {
        m_graph.LoadTimeRange(false, CTimeEx::Invalid(), CTimeEx::Invalid());
        return;
    }
    m_graph.LoadTimeRange(true, rows.GetAt(0).m_tm, rows.GetAt(count - 1).m_tm);
}

// The pyramid is built here, once per shown measurement. So is the notice of
// times before the epoch, once for both graphs, posted so that it never
// opens inside the broadcast or a paint.
void CViewIntvalGraph::OnShowMeasure()
{
    // An empty weak_ptr counts as expired, so this reset makes the call below rebuild the pyramid
    // even when the shown object is the same as before.
    m_pPyramidMeasure.reset();
    CurrentPyramid();
    if (CTimeGraph::HasTimeBeforeEpoch(GetDocument().ShownMeasure()))
        PostNotice(QString::fromUtf8(CTimeGraph::kEpochMessage));
}

void CViewIntvalGraph::DrawHeader()
{
    CGraphHeader::DrawLines(DC(), m_graph.m_rcPlot, GetDocument(), "インターバルデータ");
    XGDI::CDrawFont font(DC(), LegendFont());
    DrawColourLegend();
    DrawMarkerLegend();
}

void CViewIntvalGraph::DrawColourLegend()
{
    CxDC& dc = DC();
    const int L = m_graph.m_rcPlot.left;
    const int T = m_graph.m_rcPlot.top;
    std::vector<int> shown;
    for (int ch = 0; ch < 8; ++ch) {
        if (GetDocument().m_intv[ch].m_bShow)
            shown.push_back(ch);
    }
    const double k = ColourLegendScale(static_cast<int>(shown.size()));
    const auto scaled = [k](int units) { return static_cast<int>(std::lround(units * k)); };
    CxLogFont font = LegendFont();
    font.height = scaled(font.height);
    XGDI::CDrawFont legendFont(dc, font);
    for (size_t i = 0; i < shown.size(); ++i) {
        // At full scale the second shown channel (i = 1) has its box from L+290 to L+330 and its
        // label at L+190. Only the horizontal distances and the font shrink with k; the box height
        // stays the same.
        const int left = L + scaled(130 + 160 * static_cast<int>(i));
        dc.TextOut({left - scaled(100), T + 57}, "CH" + std::to_string(shown[i] + 1) + ":");
        dc.FillSolidRect({left, T + 60, left + scaled(40), T + 10}, LineColour(shown[i]));
    }
}

double CViewIntvalGraph::ColourLegendScale(int shown) const
{
    if (shown == 0)
        return 1.0;
    // The first box ends at 130 + 40 = 170 and each further channel adds 160, so eight channels
    // need 1290 units. If the room were 645, the factor would be 0.5 and the step 80.
    const int needed = 170 + 160 * (shown - 1);
    const int room = m_graph.m_rcPlot.right - kMarkerLegendWidth - kLegendGap - m_graph.m_rcPlot.left;
    // Clamping room at 0 keeps the factor from turning negative on a plot narrower than the marker
    // legend and its gap.
    return room >= needed ? 1.0 : std::max(room, 0) / static_cast<double>(needed);
}

void CViewIntvalGraph::DrawMarkerLegend()
{
    CxDC& dc = DC();
    const int R = m_graph.m_rcPlot.right;
    const int T = m_graph.m_rcPlot.top;
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    dc.TextOut({R - kMarkerLegendWidth, T + 60}, "最小");
    {
        XGDI::CDrawBrush hollow(dc, CxBrush::Null());
        dc.Polyline({{R - 220, T + 45}, {R - 235, T + 15}, {R - 205, T + 15}, {R - 220, T + 45}});
    }
    dc.TextOut({R - 170, T + 60}, "最大");
    XGDI::CDrawBrush black(dc, CxBrush::Solid(Qt::black));
    dc.Ellipse({R - 55, T + 45, R - 25, T + 15});
}

const CIntervalPyramid& CViewIntvalGraph::CurrentPyramid()
{
    const std::weak_ptr<const CMeasure> shown = GetDocument().ShownMeasureObject();
    // Neither side ordering before the other means both share one owner. Unlike a raw address,
    // that cannot be confused with a new object placed where the old one was. The expired test is
    // still needed because two empty pointers also compare as the same owner.
    const bool same = !m_pPyramidMeasure.owner_before(shown) && !shown.owner_before(m_pPyramidMeasure) &&
                      !m_pPyramidMeasure.expired();
    if (!same) {
        m_pyramid.Build(GetDocument().ShownMeasure().m_intervals);
        m_pPyramidMeasure = shown;
    }
    return m_pyramid;
}

void CViewIntvalGraph::DrawData()
{
    const CKVZViewDoc& doc = GetDocument();
    const CMeasure& measure = doc.ShownMeasure();
    CIntervalPlot plot(DC(), m_graph, measure.m_intervals, CurrentPyramid(), m_plotPath);
    std::vector<CIntervalPlot::Channel> channels;
    for (int ch = 0; ch < 8; ++ch) {
        const CIntvFlags& flags = doc.m_intv[ch];
        if (measure.m_bChUse[ch] && flags.m_bShow)
            channels.push_back({ch, LineColour(ch), MarkColour(ch), flags.m_bMin != 0, flags.m_bMax != 0});
    }
    plot.Draw(channels, m_plotOrder);
}

QString CViewIntvalGraph::Readout(double seconds, double) const
{
    const CKVZViewDoc& doc = GetDocument();
    const CMeasure& measure = doc.ShownMeasure();
    const CIntervals& rows = measure.m_intervals;
    // The pointer position is in seconds from the graph's epoch and is rounded to a whole second,
    // so 12.6 reads as 13.
    const CTimeEx pointer = CTimeGraph::Epoch() + CTimeSpanEx::FromSeconds(std::llround(seconds));
    QString text = TimeText(pointer);
    const int nearest = CIntervalPlot::NearestValueRow(rows, seconds);
    // A negative index means there is no row to quote, so the pointer's time stands alone.
    if (nearest < 0)
        return text;
    const CInterval& row = rows.GetAt(nearest);
    text += QStringLiteral("   ") + TimeText(row.m_tm);
    for (int ch = 0; ch < 8; ++ch) {
        if (measure.m_bChUse[ch] && doc.m_intv[ch].m_bShow)
            text += QStringLiteral("  CH%1 %2").arg(ch + 1).arg(QString::fromStdString(ValueText(row.m_dCur[ch])));
    }
    return text;
}
