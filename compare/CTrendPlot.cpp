/*
 * Draws a trend's days and recordings onto a time graph whose scales are already worked out;
 * graph, data and store are only read. DrawDays asks the data which days fall into the graph's
 * time range and passes that index range to DrawBands and then DrawMeanLine, channel by channel.
 * Each of them gathers its shapes in a vector and hands them to the device context in one call.
 * DrawSpans works on its own and returns where the bars went. The y axis points up, so a
 * rectangle's top is its larger value.
 */
#include "compare/CTrendPlot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "compare/CTrendData.h"
#include "graphs/CTimeGraph.h"
#include "print/CSheetPageParts.h"
#include "settings/ColorRef.h"
#include "store/CStoreData.h"
#include "support/XGDI.h"

namespace {

const QColor kSpanColour(90, 110, 150);

} // namespace

CTrendPlot::CTrendPlot(CxDC& dc, const CTimeGraph& graph, const CTrendData& data, const CStoreData& store)
    : m_dc(dc), m_graph(graph), m_data(data), m_store(store)
{
}

QColor CTrendPlot::BandColour(const QColor& line)
{
    // Keeps two fifths of the distance from white: 0 becomes 153, 100 becomes 193, and 255 stays
    // 255.
    const auto mix = [](int v) { return 255 - (255 - v) * 2 / 5; };
    return QColor(mix(line.red()), mix(line.green()), mix(line.blue()));
}

QColor CTrendPlot::LineColour(int ch) const
{
    // Channels count from 1, the arrays of colours and day values from 0.
    return ColorFromRef(m_store.m_crLine[ch - 1]);
}

void CTrendPlot::DrawDays(const std::vector<int>& channels)
{
    const auto [begin, end] = m_data.DaysWithin(m_graph.m_nFromSec, CTimeGraph::TimeToSeconds(m_graph.m_tmTo));
    for (int ch : channels)
        DrawBands(ch, begin, end);
    for (int ch : channels)
        DrawMeanLine(ch, begin, end);
}

// A day is a slot from its midnight to the next, at least one device column
// wide; days narrower than a column that touch share one rectangle.
void CTrendPlot::DrawBands(int ch, std::size_t begin, std::size_t end)
{
    // One device column in logical units, rounded up: at 0.25 pixels per unit that is 4 units, at
    // 4 pixels per unit it is 1.
    const int minWidth = std::max(1, static_cast<int>(std::ceil(1.0 / m_dc.DevicePixelsPerUnitX())));
    const CxRect& plot = m_graph.m_rcPlot;
    std::vector<CxRect> bands;
    for (std::size_t i = begin; i < end; ++i) {
        const CDayValues& d = m_data.Days()[i];
        if (!d.Has(ch - 1))
            continue;
        const int64_t midnight = m_data.DaySeconds(i);
        const int left = m_graph.XOfSeconds(midnight);
        const int right = std::max(m_graph.XOfSeconds(midnight + kSecondsPerDay), left + minWidth);
        // A band of OVER values ends at the plot's top edge.
        const CxRect band{left, std::min(m_graph.Y(d.m_dMax[ch - 1]), plot.top), right,
                          std::max(m_graph.Y(d.m_dMin[ch - 1]) - 1, plot.bottom)};
        // Compares with the start of the last rectangle, so a merged one does not swallow the
        // whole row. With a minWidth of 4 and days 1 unit apart, those at 100 to 103 share a
        // rectangle and the day at 104 opens the next. The union keeps the highest top and the
        // lowest bottom, so no day's extreme is lost.
        if (!bands.empty() && left - bands.back().left < minWidth && left <= bands.back().right) {
            CxRect& last = bands.back();
            last = {last.left, std::max(last.top, band.top), std::max(last.right, band.right),
                    std::min(last.bottom, band.bottom)};
        } else {
            bands.push_back(band);
        }
    }
    m_dc.FillRects(bands, CxBrush::Solid(BandColour(LineColour(ch))));
}

// The means of consecutive days are joined at their middays; a day on its
// own shows its mean across the day.
void CTrendPlot::DrawMeanLine(int ch, std::size_t begin, std::size_t end)
{
    const std::vector<CDayValues>& days = m_data.Days();
    const auto hasMean = [&](std::size_t i) { return days[i].HasMean(ch - 1); };
    // Compares calendar day numbers, as neighbours in the vector can be days apart. It reads day i
    // + 1, so the bounds tests below must come before it.
    const auto follows = [&](std::size_t i) { return days[i + 1].m_nDay == days[i].m_nDay + 1; };
    std::vector<CxSegment> lines;
    for (std::size_t i = begin; i < end; ++i) {
        if (!hasMean(i))
            continue;
        const int64_t midnight = m_data.DaySeconds(i);
        const int64_t midday = midnight + kSecondsPerDay / 2;
        const CxPoint here{m_graph.XOfSeconds(midday), m_graph.Y(days[i].Mean(ch - 1))};
        // Tested against all days, not against end: the last day in range still gets its line
        // towards a following day outside it.
        const bool joined = i + 1 < days.size() && follows(i) && hasMean(i + 1);
        const bool joinedBefore = i > 0 && follows(i - 1) && hasMean(i - 1);
        // With means on days 10, 11 and 13, day 10 draws the line to 11, day 11 adds nothing, and
        // day 13 gets a flat line from midnight to midnight.
        if (joined)
            lines.push_back({here, {m_graph.XOfSeconds(midday + kSecondsPerDay), m_graph.Y(days[i + 1].Mean(ch - 1))}});
        else if (!joinedBefore)
            lines.push_back({{m_graph.XOfSeconds(midnight), here.y}, {m_graph.XOfSeconds(midnight + kSecondsPerDay), here.y}});
    }
    XGDI::CDrawPen pen(m_dc, LineColour(ch), 0);
    m_dc.Lines(lines);
}

std::vector<std::optional<CxRect>> CTrendPlot::DrawSpans(const CxRect& strip)
{
    XGDI::CDrawFont font(m_dc, XGDI::MakeLogFont(SheetPage::kGothic, 80, m_dc, false));
    // At least two device columns, so that a very short recording still shows.
    const int minWidth = std::max(1, static_cast<int>(std::ceil(2.0 / m_dc.DevicePixelsPerUnitX())));
    const std::vector<CTrendData::Recording>& recordings = m_data.Recordings();
    std::vector<std::optional<CxRect>> placed;
    std::vector<CxRect> bars;
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const CTrendData::Recording& r = recordings[i];
        if (!r.first.IsValid()) {
            // The empty entry keeps the result's indexes equal to those of the recordings; bars
            // has no such gaps.
            placed.emplace_back();
            continue;
        }
        const int left = m_graph.X(r.first);
        const int right = std::max(m_graph.X(r.last), left + minWidth);
        bars.push_back({left, strip.bottom + kBarHeight, right, strip.bottom});
        placed.emplace_back(bars.back());
        // The last recording with rows has the room up to the strip's right edge. For the others
        // the search below skips recordings without rows, which have no bar to collide with.
        int room = strip.right - left;
        for (std::size_t j = i + 1; j < recordings.size(); ++j) {
            if (recordings[j].first.IsValid()) {
                room = m_graph.X(recordings[j].first) - left;
                break;
            }
        }
        const std::string label = r.start.Format("%Y/%m/%d");
        // A recording that starts left of the strip gets no label, as its text would begin
        // outside. The 10 units keep neighbouring dates apart.
        if (left >= strip.left - 1 && m_dc.GetTextExtent(label).cx + 10 <= room) {
            CxRect rc{left, strip.top, left + room, strip.bottom + kBarHeight};
            m_dc.DrawText(label, rc, CxDT::Left | CxDT::Bottom | CxDT::SingleLine);
        }
    }
    m_dc.FillRects(bars, CxBrush::Solid(kSpanColour));
    return placed;
}
