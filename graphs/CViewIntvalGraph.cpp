#include "graphs/CViewIntvalGraph.h"

#include "model/ValueText.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/XGDI.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kEpochMessage = "このソフトが処理できる時間範囲より過去の時間が処理されました";

bool IsValueRow(const CInterval& row)
{
    return row.m_nKind == CInterval::kindValues;
}

// Whether any time the graphs place lies before their epoch (rows are in
// time order; triggers are checked whole, recoveries are in record order).
bool HasTimeBeforeEpoch(const CMeasure& measure)
{
    if (measure.m_intervals.GetSize() > 0 && CTimeGraph::IsBeforeEpoch(measure.m_intervals.GetAt(0).m_tm))
        return true;
    return std::any_of(measure.m_triggers.begin(), measure.m_triggers.end(), [](const CTrigger& trigger) {
        return CTimeGraph::IsBeforeEpoch(trigger.m_tmOccur) || CTimeGraph::IsBeforeEpoch(trigger.m_tmRecover);
    });
}

// The first value row from i on in the direction of step, -1 when none.
int NextValueRow(const CIntervals& rows, int i, int step)
{
    for (; i >= 0 && i < rows.GetSize(); i += step) {
        if (IsValueRow(rows.GetAt(i)))
            return i;
    }
    return -1;
}

} // namespace

CViewIntvalGraph::CViewIntvalGraph(CKVZViewDoc& doc, QWidget* parent)
    : CGraphPane(doc, KVZHint::kIntervalRange, parent)
{
}

void CViewIntvalGraph::LoadTimeRange()
{
    const CIntervals& rows = GetDocument().ShownMeasure().m_intervals;
    const int count = rows.GetSize();
    if (count < 2) {
        m_graph.LoadTimeRange(false, CTimeEx::Invalid(), CTimeEx::Invalid());
        return;
    }
    m_graph.LoadTimeRange(true, rows.GetAt(0).m_tm, rows.GetAt(count - 1).m_tm);
}

// One notice per shown measurement, for both graphs, posted so that it never
// opens inside the broadcast or a paint.
void CViewIntvalGraph::OnShowMeasure()
{
    if (!HasTimeBeforeEpoch(GetDocument().ShownMeasure()))
        return;
    QMetaObject::invokeMethod(this, [this] { emit Notice(QString::fromUtf8(kEpochMessage)); },
                              Qt::QueuedConnection);
}

void CViewIntvalGraph::DrawHeader()
{
    DrawHeaderLines("インターバルデータ");
    XGDI::CDrawFont font(DC(), LegendFont());
    DrawColourLegend();
    DrawMarkerLegend();
}

void CViewIntvalGraph::DrawColourLegend()
{
    CxDC& dc = DC();
    const int L = m_graph.m_rcPlot.left;
    const int T = m_graph.m_rcPlot.top;
    CxRect box{L + 130, T + 60, L + 170, T + 10};
    for (int ch = 0; ch < 8; ++ch) {
        if (!GetDocument().m_intv[ch].m_bShow)
            continue;
        dc.TextOut({box.left - 100, T + 57}, "CH" + std::to_string(ch + 1) + ":");
        dc.FillSolidRect(box, LineColour(ch));
        box.left += 160;
        box.right += 160;
    }
}

void CViewIntvalGraph::DrawMarkerLegend()
{
    CxDC& dc = DC();
    const int R = m_graph.m_rcPlot.right;
    const int T = m_graph.m_rcPlot.top;
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    dc.TextOut({R - 350, T + 60}, "最小");
    {
        XGDI::CDrawBrush hollow(dc, CxBrush::Null());
        dc.Polyline({{R - 220, T + 45}, {R - 235, T + 15}, {R - 205, T + 15}, {R - 220, T + 45}});
    }
    dc.TextOut({R - 170, T + 60}, "最大");
    XGDI::CDrawBrush black(dc, CxBrush::Solid(Qt::black));
    dc.Ellipse({R - 55, T + 45, R - 25, T + 15});
}

void CViewIntvalGraph::VisibleRows(int& first, int& last) const
{
    const CIntervals& rows = GetDocument().ShownMeasure().m_intervals;
    const int count = rows.GetSize();
    int found = 0;
    first = rows.Find(m_graph.m_tmFrom, &found);
    if (!found && first > 0)
        --first;
    const int end = rows.Find(m_graph.m_tmTo, &found);
    last = std::min(count, end + (found ? 2 : 1));
}

void CViewIntvalGraph::DrawData()
{
    const CKVZViewDoc& doc = GetDocument();
    const CMeasure& measure = doc.ShownMeasure();
    int first = 0;
    int last = 0;
    VisibleRows(first, last);
    for (int ch = 0; ch < 8; ++ch) {
        if (!measure.m_bChUse[ch] || !doc.m_intv[ch].m_bShow)
            continue;
        DrawLine(ch, first, last);
        DrawDots(ch, first, last);
        if (doc.m_intv[ch].m_bMin)
            DrawMarks(ch, first, last, true);
        if (doc.m_intv[ch].m_bMax)
            DrawMarks(ch, first, last, false);
    }
}

void CViewIntvalGraph::DrawLine(int ch, int first, int last)
{
    CxDC& dc = DC();
    const CIntervals& rows = GetDocument().ShownMeasure().m_intervals;
    const int64_t gapLimit = int64_t{rows.m_nIntervalMin} * 60;
    XGDI::CDrawPen pen(dc, LineColour(ch), 3);
    std::vector<CxPoint> stroke;
    const auto lift = [&] {
        if (stroke.size() >= 2)
            dc.Polyline(stroke);
        stroke.clear();
    };
    int32_t previous = 0;
    for (int i = first; i < last; ++i) {
        const CInterval& row = rows.GetAt(i);
        const int32_t seconds = CTimeGraph::TimeToSeconds(row.m_tm);
        if (!IsValueRow(row)) {
            lift();
        } else {
            if (i == first || seconds - int64_t{previous} > gapLimit)
                lift();
            stroke.push_back({m_graph.XOfSeconds(seconds), m_graph.Y(row.m_dCur[ch])});
        }
        previous = seconds;
    }
    lift();
}

void CViewIntvalGraph::DrawDots(int ch, int first, int last)
{
    CxDC& dc = DC();
    const CIntervals& rows = GetDocument().ShownMeasure().m_intervals;
    XGDI::CDrawPen pen(dc, LineColour(ch), 1);
    XGDI::CDrawBrush brush(dc, CxBrush::Solid(LineColour(ch)));
    for (int i = first; i < last; ++i) {
        const CInterval& row = rows.GetAt(i);
        if (!IsValueRow(row))
            continue;
        const int x = m_graph.X(row.m_tm);
        const int y = m_graph.Y(row.m_dCur[ch]);
        dc.Ellipse({x - 7, y + 7, x + 7, y - 7});
    }
}

void CViewIntvalGraph::DrawMarks(int ch, int first, int last, bool minimum)
{
    CxDC& dc = DC();
    const CIntervals& rows = GetDocument().ShownMeasure().m_intervals;
    XGDI::CDrawPen pen(dc, MarkColour(ch), 4);
    XGDI::CDrawBrush brush(dc, minimum ? CxBrush::Null() : CxBrush::Solid(MarkColour(ch)));
    for (int i = first; i < last; ++i) {
        const CInterval& row = rows.GetAt(i);
        if (!IsValueRow(row))
            continue;
        const int x = m_graph.X(row.m_tm);
        if (minimum) {
            const int y = m_graph.Y(row.m_dMin[ch]);
            dc.Polyline({{x, y + 10}, {x - 10, y - 10}, {x + 10, y - 10}, {x, y + 10}});
        } else {
            const int y = m_graph.Y(row.m_dMax[ch]);
            dc.Ellipse({x - 10, y + 10, x + 10, y - 10});
        }
    }
}

QString CViewIntvalGraph::Readout(double seconds, double) const
{
    const CKVZViewDoc& doc = GetDocument();
    const CMeasure& measure = doc.ShownMeasure();
    const CIntervals& rows = measure.m_intervals;
    const CTimeEx pointer = CTimeGraph::Epoch() + CTimeSpanEx::FromSeconds(std::llround(seconds));
    QString text = TimeText(pointer);
    const int at = rows.Find(pointer);
    const int before = NextValueRow(rows, at - 1, -1);
    const int after = NextValueRow(rows, at, 1);
    const auto distance = [&](int i) {
        return std::abs(CTimeGraph::TimeToSeconds(rows.GetAt(i).m_tm) - seconds);
    };
    const int nearest = before < 0 || (after >= 0 && distance(after) < distance(before)) ? after : before;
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
