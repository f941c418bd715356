#include "graphs/CIntervalPlot.h"

#include "support/XGDI.h"

#include <algorithm>
#include <cmath>

namespace {

// Pen widths and mark sizes of the passes, in 0.1 mm.
constexpr int kLinePen = 3;
constexpr int kDotPen = 1;
constexpr int kMarkPen = 4;
constexpr int kDotHalf = 7;
constexpr int kMarkHalf = 10;
// Rows to a column from which column ends snap to the pyramid's blocks.
constexpr int kSnapRowsPerColumn = 64;

} // namespace

CIntervalPlot::CIntervalPlot(CxDC& dc, const CTimeGraph& graph, const CIntervals& rows,
                             const CIntervalPyramid& pyramid, Path path, int64_t offsetSec)
    : m_dc(dc), m_graph(graph), m_rows(rows), m_pyramid(pyramid), m_nOffsetSec(offsetSec)
{
    FindRows();
    const int columns = m_dc.LPtoDP(m_graph.m_rcPlot).width();
    m_bColumns = path == Path::Columns || (path == Path::Auto && m_nLast - m_nFirst > columns);
    if (m_bColumns) {
        BuildColumns();
        BuildSlots();
    }
}

// From the row at or just before the window's start (so the line comes in
// from the left edge) to the first row after its end.
void CIntervalPlot::FindRows()
{
    int found = 0;
    const CTimeSpanEx offset = CTimeSpanEx::FromSeconds(m_nOffsetSec);
    m_nFirst = m_rows.Find(m_graph.m_tmFrom - offset, &found);
    if (!found && m_nFirst > 0)
        --m_nFirst;
    const int end = m_rows.Find(m_graph.m_tmTo - offset, &found);
    m_nLast = std::min(m_rows.GetSize(), end + (found ? 2 : 1));
}

int64_t CIntervalPlot::SecondsOfRow(const CInterval& row) const
{
    return int64_t{CTimeGraph::TimeToSeconds(row.m_tm)} + m_nOffsetSec;
}

int CIntervalPlot::XOfRow(int row) const
{
    return m_graph.XOfSeconds(SecondsOfRow(m_rows.GetAt(row)));
}

int CIntervalPlot::DeviceColumn(int x) const
{
    return m_dc.LPtoDP(CxPoint{x, 0}).x();
}

// Rows are in time order, so the rows of one device column are a run; each
// run's end is found by bisection. With many rows to a column the ends snap
// to the pyramid's blocks of 16 rows (a few minutes at most, far less than a
// column), so each column is answered from whole blocks without reading rows.
void CIntervalPlot::BuildColumns()
{
    m_columns.clear();
    const int columns = std::max(1, m_dc.LPtoDP(m_graph.m_rcPlot).width());
    const bool snap = (m_nLast - m_nFirst) / columns >= kSnapRowsPerColumn;
    for (int i = m_nFirst; i < m_nLast;) {
        const int x = XOfRow(i);
        const int column = DeviceColumn(x);
        int lo = i + 1;
        int hi = m_nLast;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (DeviceColumn(XOfRow(mid)) > column)
                hi = mid;
            else
                lo = mid + 1;
        }
        if (snap && lo < m_nLast) {
            const int snapped = (lo + CIntervalPyramid::kFactor / 2) / CIntervalPyramid::kFactor * CIntervalPyramid::kFactor;
            lo = std::clamp(snapped, i + 1, m_nLast);
        }
        m_columns.push_back({x, XOfRow(lo - 1), i, lo});
        i = lo;
    }
}

void CIntervalPlot::BuildSlots()
{
    m_slots.clear();
    const CxRect& plot = m_graph.m_rcPlot;
    const bool fine = m_dc.DevicePixelsPerUnitX() > 1.0;
    int left = plot.left;
    int column = DeviceColumn(left);
    for (int x = plot.left + 1; x <= plot.right; ++x) {
        const int next = DeviceColumn(x);
        if (fine || next != column) {
            m_slots.push_back({left, x});
            left = x;
            column = next;
        }
    }
    if (left < plot.right)
        m_slots.push_back({left, plot.right});
}

// Half a pen's width as the device draws it (at least one pixel), in units.
double CIntervalPlot::PenHalf(int width) const
{
    const double pixelsPerUnit = m_dc.DevicePixelsPerUnitX();
    return std::max(1.0, std::round(width * pixelsPerUnit)) / 2.0 / pixelsPerUnit;
}

double CIntervalPlot::MarkShape::Up(double dx) const
{
    const double d = std::abs(dx);
    return round ? std::sqrt(std::max(0.0, reach * reach - d * d)) : reach - 2.0 * d;
}

double CIntervalPlot::MarkShape::Down(double dx) const
{
    return round ? Up(dx) : reach;
}

double CIntervalPlot::FieldValue(const CInterval& row, int ch, int field)
{
    switch (field) {
    case kMinimum:
        return row.m_dMin[ch];
    case kMaximum:
        return row.m_dMax[ch];
    default:
        return row.m_dCur[ch];
    }
}

CIntervalPlot::Order CIntervalPlot::OrderFor(Order order) const
{
    if (order != Order::Auto)
        return order;
    return m_bColumns ? Order::LinesLast : Order::PerChannel;
}

void CIntervalPlot::Draw(std::span<const Channel> channels, Order order)
{
    if (OrderFor(order) == Order::LinesLast) {
        DrawMarks(channels);
        DrawLines(channels);
    } else if (m_bColumns) {
        DrawColumns(channels);
    } else {
        for (const Channel& c : channels) {
            ExactLine(c);
            ExactMarkPasses(c);
        }
    }
}

// The bands of every pass are worked out first and drawn only where no later
// band covers them (bands of one slot hide what they cover entirely), so
// each plot pixel is filled about once however many channels overlap.
void CIntervalPlot::DrawMarks(std::span<const Channel> channels)
{
    if (!m_bColumns) {
        for (const Channel& c : channels)
            ExactMarkPasses(c);
        return;
    }
    std::vector<std::size_t> lineBefore;
    std::vector<BandPass> passes = ColumnPasses(channels, lineBefore);
    HideCoveredBands(passes);
    for (const BandPass& pass : passes)
        FillBands(pass.colour, pass.visible);
}

void CIntervalPlot::DrawLines(std::span<const Channel> channels)
{
    for (const Channel& c : channels) {
        if (m_bColumns)
            ColumnLine(c.ch, c.line, Envelopes(c.ch, kPresent));
        else
            ExactLine(c);
    }
}

void CIntervalPlot::ExactMarkPasses(const Channel& c)
{
    if (c.dots)
        ExactDots(c.ch, BandColour(c));
    if (c.minMarks)
        ExactMarks(c.ch, c.mark, kMinimum);
    if (c.maxMarks)
        ExactMarks(c.ch, c.mark, kMaximum);
}

// The band passes of the channels in order; lineBefore: where each channel's
// passes begin.
std::vector<CIntervalPlot::BandPass> CIntervalPlot::ColumnPasses(std::span<const Channel> channels,
                                                                 std::vector<std::size_t>& lineBefore)
{
    const MarkShape dot{kDotHalf + PenHalf(kDotPen), true};
    const MarkShape triangle{kMarkHalf + PenHalf(kMarkPen), false};
    const MarkShape disc{kMarkHalf + PenHalf(kMarkPen), true};
    std::vector<BandPass> passes;
    const auto addPass = [&](int ch, int field, const QColor& colour, const MarkShape& shape) {
        passes.push_back({colour, ColumnBands(Envelopes(ch, field), shape), {}});
    };
    lineBefore.clear();
    for (const Channel& c : channels) {
        lineBefore.push_back(passes.size());
        addPass(c.ch, kPresent, BandColour(c), dot);
        if (c.minMarks)
            addPass(c.ch, kMinimum, c.mark, triangle);
        if (c.maxMarks)
            addPass(c.ch, kMaximum, c.mark, disc);
    }
    return passes;
}

// Each channel's line lies under its own bands and over the earlier
// channels': each pass is drawn whole, in order.
void CIntervalPlot::DrawColumns(std::span<const Channel> channels)
{
    std::vector<std::size_t> lineBefore;
    const std::vector<BandPass> passes = ColumnPasses(channels, lineBefore);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        ColumnLine(channels[i].ch, channels[i].line, Envelopes(channels[i].ch, kPresent));
        const std::size_t end = i + 1 < channels.size() ? lineBefore[i + 1] : passes.size();
        for (std::size_t p = lineBefore[i]; p < end; ++p)
            FillBands(passes[p].colour, passes[p].bands);
    }
}

// From the last pass back to the first, each band keeps only the parts of it
// that no later band of its slot covers. Bands are whole logical units and
// the device rounds each edge on its own, so the parts fill exactly the
// pixels the whole band would have left showing.
void CIntervalPlot::HideCoveredBands(std::vector<BandPass>& passes) const
{
    // Per slot, the covered stretches [lo, hi) in logical y, sorted, apart.
    std::vector<std::vector<std::pair<int, int>>> covered(m_slots.size());
    std::vector<std::pair<int, int>> merged;
    for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass) {
        pass->visible.clear();
        for (const Band& band : pass->bands) {
            auto& cover = covered[static_cast<std::size_t>(band.slot)];
            int from = band.lo;
            for (const auto& [lo, hi] : cover) {
                if (hi <= from)
                    continue;
                if (lo >= band.hi)
                    break;
                if (lo > from)
                    pass->visible.push_back({band.slot, from, lo});
                from = std::max(from, hi);
            }
            if (from < band.hi)
                pass->visible.push_back({band.slot, from, band.hi});
            merged.clear();
            bool placed = false;
            const auto add = [&merged](std::pair<int, int> part) {
                if (!merged.empty() && part.first <= merged.back().second)
                    merged.back().second = std::max(merged.back().second, part.second);
                else
                    merged.push_back(part);
            };
            for (const auto& part : cover) {
                if (!placed && band.lo <= part.first) {
                    add({band.lo, band.hi});
                    placed = true;
                }
                add(part);
            }
            if (!placed)
                add({band.lo, band.hi});
            cover.swap(merged);
        }
    }
}

void CIntervalPlot::FillBands(const QColor& colour, const std::vector<Band>& bands)
{
    m_fills.clear();
    for (const Band& band : bands) {
        const Slot& slot = m_slots[static_cast<std::size_t>(band.slot)];
        m_fills.push_back({slot.left, band.hi, slot.right, band.lo});
    }
    m_dc.FillRects(m_fills, CxBrush::Solid(colour));
}

// The pen is lifted at the first row and wherever the pyramid's rule
// (CIntervalPyramid::BreaksBetween) breaks the line. On a device finer than
// the logical unit (a printer) the points keep their fractions, so traces do
// not snap to the 0.1 mm grid; elsewhere they are the mapping's whole units.
void CIntervalPlot::ExactLine(const Channel& c)
{
    const int ch = c.ch;
    XGDI::CDrawPen pen(m_dc, c.line, kLinePen, c.style);
    const bool fine = m_dc.DevicePixelsPerUnitX() > 1.0;
    const CxRect& plot = m_graph.m_rcPlot;
    std::vector<CxPointF> offsets;  // from (L, B)
    std::vector<CxPointF> fractional;
    std::vector<CxPoint> whole;
    const auto lift = [&] {
        if (offsets.size() >= 2 && fine) {
            fractional.clear();
            for (const CxPointF& d : offsets)
                fractional.push_back({plot.left + d.x, plot.bottom - d.y});
            m_dc.PolylineF(fractional);
        } else if (offsets.size() >= 2) {
            whole.clear();
            for (const CxPointF& d : offsets)
                whole.push_back({plot.left + CTimeGraph::Trunc(d.x), plot.bottom - CTimeGraph::Trunc(d.y)});
            m_dc.Polyline(whole);
        }
        offsets.clear();
    };
    for (int i = m_nFirst; i < m_nLast; ++i) {
        const CInterval& row = m_rows.GetAt(i);
        if (i == m_nFirst || CIntervalPyramid::BreaksBetween(m_rows.GetAt(i - 1), row, m_rows.m_nIntervalMin))
            lift();
        if (!IsValueRow(row) || !std::isfinite(row.m_dCur[ch]))
            continue;
        const int64_t seconds = SecondsOfRow(row);
        offsets.push_back({static_cast<double>(seconds - m_graph.m_nFromSec) * m_graph.m_dXScale,
                           row.m_dCur[ch] * m_graph.m_dYScale});
    }
    lift();
}

void CIntervalPlot::ExactDots(int ch, const QColor& colour)
{
    XGDI::CDrawPen pen(m_dc, colour, kDotPen);
    XGDI::CDrawBrush brush(m_dc, CxBrush::Solid(colour));
    m_dc.Marks(CxMarkShape::Circle, kDotHalf, MarkCentres(ch, kPresent));
}

// Where the marks of one field go: every value row's point in the window.
const std::vector<CxPoint>& CIntervalPlot::MarkCentres(int ch, int field)
{
    m_centres.clear();
    for (int i = m_nFirst; i < m_nLast; ++i) {
        const CInterval& row = m_rows.GetAt(i);
        const double value = FieldValue(row, ch, field);
        if (IsValueRow(row) && std::isfinite(value))
            m_centres.push_back({m_graph.XOfSeconds(SecondsOfRow(row)), m_graph.Y(value)});
    }
    return m_centres;
}

// Minimum marks are hollow triangles, maximum marks filled circles.
void CIntervalPlot::ExactMarks(int ch, const QColor& colour, int field)
{
    const bool minimum = field == kMinimum;
    XGDI::CDrawPen pen(m_dc, colour, kMarkPen);
    XGDI::CDrawBrush brush(m_dc, minimum ? CxBrush::Null() : CxBrush::Solid(colour));
    m_dc.Marks(minimum ? CxMarkShape::Triangle : CxMarkShape::Circle, kMarkHalf, MarkCentres(ch, field));
}

// Each column's rows as one vertical segment over their envelope, joined to
// the previous column by the segment between the two rows that meet there,
// unless a line break lies between them.
const std::vector<CEnvelope>& CIntervalPlot::Envelopes(int ch, int field)
{
    m_envelopes.clear();
    m_envelopes.reserve(m_columns.size());
    for (const Column& column : m_columns)
        m_envelopes.push_back(m_pyramid.Range(ch, field, column.first, column.last));
    return m_envelopes;
}

void CIntervalPlot::ColumnLine(int ch, const QColor& colour, const std::vector<CEnvelope>& present)
{
    std::vector<CxSegment> segments;
    segments.reserve(m_columns.size() * 2);
    for (std::size_t k = 0; k < m_columns.size(); ++k) {
        const Column& column = m_columns[k];
        if (column.last - column.first >= 2) {
            const CEnvelope& env = present[k];
            if (env.any)
                segments.push_back({{column.x, m_graph.Y(env.lo)}, {column.x, m_graph.Y(env.hi)}});
        }
        if (k == 0)
            continue;
        const int before = column.first - 1;
        if (m_pyramid.HasBreak(before, column.first + 1))
            continue;
        const double from = m_rows.GetAt(before).m_dCur[ch];
        const double to = m_rows.GetAt(column.first).m_dCur[ch];
        if (std::isfinite(from) && std::isfinite(to))
            segments.push_back({{XOfRow(before), m_graph.Y(from)}, {column.x, m_graph.Y(to)}});
    }
    XGDI::CDrawPen pen(m_dc, colour, kLinePen);
    m_dc.Lines(segments);
}

// Each slot fills from the lowest to the highest point the marks of the
// columns within reach cover there: the union of the columns' bands, each
// band being one mark swept from the column's lowest to its highest value.
std::vector<CIntervalPlot::Band> CIntervalPlot::ColumnBands(const std::vector<CEnvelope>& envelopes,
                                                            const MarkShape& shape) const
{
    // A column's rows lie between its first and its last row's x.
    struct Extent {
        double x;
        double xEnd;
        double lo;
        double hi;
    };
    std::vector<Extent> extents;
    extents.reserve(m_columns.size());
    for (std::size_t k = 0; k < m_columns.size(); ++k) {
        const Column& column = m_columns[k];
        const CEnvelope& env = envelopes[k];
        if (env.any)
            extents.push_back({static_cast<double>(column.x), static_cast<double>(column.xEnd),
                               static_cast<double>(m_graph.Y(env.lo)), static_cast<double>(m_graph.Y(env.hi))});
    }
    // Slot centres and column ends are whole or half units apart: the shape's
    // reach is looked up by twice the distance.
    const auto steps = static_cast<std::size_t>(2 * shape.reach) + 1;
    std::vector<double> ups(steps);
    std::vector<double> downs(steps);
    for (std::size_t k = 0; k < steps; ++k) {
        ups[k] = shape.Up(static_cast<double>(k) / 2);
        downs[k] = shape.Down(static_cast<double>(k) / 2);
    }
    std::vector<Band> bands;
    bands.reserve(m_slots.size());
    std::size_t begin = 0;
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        const Slot& slot = m_slots[index];
        const double centre = (slot.left + slot.right) / 2.0;
        while (begin < extents.size() && extents[begin].xEnd < centre - shape.reach)
            ++begin;
        double top = 0;
        double bottom = 0;
        bool any = false;
        for (std::size_t j = begin; j < extents.size() && extents[j].x <= centre + shape.reach; ++j) {
            const double dx = std::max({0.0, extents[j].x - centre, centre - extents[j].xEnd});
            const auto k = static_cast<std::size_t>(2 * dx);
            const double up = extents[j].hi + ups[k];
            const double down = extents[j].lo - downs[k];
            top = any ? std::max(top, up) : up;
            bottom = any ? std::min(bottom, down) : down;
            any = true;
        }
        const int hi = static_cast<int>(std::lround(top));
        const int lo = static_cast<int>(std::lround(bottom));
        if (any && lo < hi)
            bands.push_back({static_cast<int>(index), lo, hi});
    }
    return bands;
}

int CIntervalPlot::NearestValueRow(const CIntervals& rows, double seconds, double reach)
{
    const int at = rows.Find(CTimeGraph::Epoch() + CTimeSpanEx::FromSeconds(std::llround(seconds)));
    int best = -1;
    double bestDistance = 0;
    for (int step : {-1, 1}) {
        for (int i = step < 0 ? at - 1 : at; i >= 0 && i < rows.GetSize(); i += step) {
            const CInterval& row = rows.GetAt(i);
            const double distance = std::abs(CTimeGraph::TimeToSeconds(row.m_tm) - seconds);
            if (distance > reach)
                break;
            if (!IsValueRow(row))
                continue;
            if (best < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
            break;
        }
    }
    return best;
}
