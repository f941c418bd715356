/*
 * Draws several recordings over one another in one plot, each moved by its own offset onto a
 * shared time axis. Colour and mark tell the recordings apart, pen style tells the channels apart,
 * and the legends and the curves take both from the same functions so that they agree.
 * SetCompareSet and SetChannels store the choice in m_set and set the full scale from it; the
 * axis, header, curves and readout then work from m_set alone.
 */
#include "compare/CCompareGraph.h"

#include "model/FullScale.h"
#include "model/ValueText.h"
#include "store/KVZHints.h"
#include "support/XGDI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

constexpr const char* kGothic = "ＭＳ ゴシック";
constexpr const char* kPGothic = "ＭＳ Ｐゴシック";
constexpr unsigned kLine = CxDT::Left | CxDT::VCenter | CxDT::SingleLine;

// Four colours told apart on screen and, by their lightness (about 60, 105,
// 165 and 0 of 255), on a grey print too.
const std::array<QColor, CCompareSet::kMaxMeasures> kColours = {
    QColor(0, 70, 180), QColor(220, 70, 0), QColor(230, 170, 0), QColor(0, 0, 0)};
constexpr CxPenStyle kStyles[] = {CxPenStyle::Solid, CxPenStyle::Dash, CxPenStyle::Dot, CxPenStyle::DashDot,
                                  CxPenStyle::DashDotDot};
constexpr const char* kMarks[] = {"①", "②", "③", "④"};

std::string StartText(const CTimeEx& t)
{
    return t.Format("%Y/%m/%d %H:%M");
}

} // namespace

CCompareGraph::CCompareGraph(CKVZViewDoc& doc, QWidget* parent) : CGraphPane(doc, KVZHint::kIntervalRange, parent)
{
}

// An index out of range takes the nearest colour, so a fifth recording would share the fourth's.
// MeasureMark clamps the same way, which keeps mark and colour in step.
QColor CCompareGraph::MeasureColour(int i)
{
    return kColours[static_cast<std::size_t>(std::clamp(i, 0, CCompareSet::kMaxMeasures - 1))];
}

QColor CCompareGraph::BandColour(int i)
{
    const QColor c = MeasureColour(i);
    // Moves each component three fifths of the way to white: (0, 70, 180) becomes (153, 181, 225).
    const auto lighter = [](int v) { return v + (255 - v) * 3 / 5; };
    return QColor(lighter(c.red()), lighter(c.green()), lighter(c.blue()));
}

// k is the position among the shown channels, not the channel number: with CH2 and CH5 shown, CH2
// is solid and CH5 dashed. The styles repeat from the sixth channel on. k must not be negative.
CxPenStyle CCompareGraph::ChannelStyle(int k)
{
    return kStyles[static_cast<std::size_t>(k) % std::size(kStyles)];
}

const char* CCompareGraph::MeasureMark(int i)
{
    return kMarks[static_cast<std::size_t>(std::clamp(i, 0, CCompareSet::kMaxMeasures - 1))];
}

// The comparison follows its own choice, not the shown measurement, and
// picks its own full scale: only redraws and the print rectangle reach it.
void CCompareGraph::OnUpdate(IKVZView* sender, std::uint32_t hint, void* object)
{
    const std::uint32_t action = KVZHint::Action(hint);
    if (action == KVZHint::kRefresh || action == KVZHint::kPrintRect)
        CGraphPane::OnUpdate(sender, hint, object);
}

void CCompareGraph::SetCompareSet(const CCompareSet& set)
{
    m_set = set;
    // The full scale is set before the reload, so that the new recordings are not drawn in the
    // range of the old ones.
    ApplyFullScale();
    Reload();
}

void CCompareGraph::SetChannels(unsigned channels)
{
    m_set.m_nChannels = channels;
    ApplyFullScale();
    // The recordings and their alignment stay as they were, so a redraw is enough. The scale is
    // still worked out again, since the largest shown value may belong to a channel just hidden or
    // added.
    InvalidateAll();
}

void CCompareGraph::ApplyFullScale()
{
    m_graph.m_nRange = FullScale::For(m_set.LargestShownValue());
}

void CCompareGraph::LoadTimeRange()
{
    const bool elapsed = m_set.m_align == CCompareSet::Align::Elapsed;
    m_graph.m_labels = elapsed ? CTimeGraph::TimeLabels::Elapsed : CTimeGraph::TimeLabels::Clock;
    // The elapsed labels count from this second, the same origin that Readout subtracts.
    m_graph.m_nElapsedOriginSec = m_set.OriginSec();
    m_graph.m_strAxisCaption = elapsed ? "経過時間" : "時刻";
    int64_t first = 0;
    int64_t last = 0;
    const bool any = m_set.Span(first, last);
    // The set counts in seconds from the graph's epoch, while the graph wants times. With no span
    // both ends stay at the epoch, and the false in any tells the graph so.
    const auto at = [](int64_t seconds) { return CTimeGraph::Epoch() + CTimeSpanEx::FromSeconds(seconds); };
    m_graph.LoadTimeRange(any, at(first), at(last));
}

void CCompareGraph::OnShowMeasure()
{
    const auto early = [](const CCompareSet::Entry& e) { return CTimeGraph::HasTimeBeforeEpoch(*e.measure); };
    // One early recording is enough, and several still give a single notice.
    if (std::any_of(m_set.Entries().begin(), m_set.Entries().end(), early))
        PostNotice(QString::fromUtf8(CTimeGraph::kEpochMessage));
}

void CCompareGraph::DrawHeader()
{
    CxDC& dc = DC();
    // The y axis points up: a larger offset from T lies higher on the page, and the top of each
    // rectangle is greater than its bottom.
    const auto [L, T, R, B] = m_graph.m_rcPlot;
    {
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kPGothic, 120, dc, true));
        CxRect rc{L, T + 320, R, T + 120};
        dc.DrawText(kTitle, rc, CxDT::Center | CxDT::Top | CxDT::SingleLine);
    }
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 105, dc, false));
    std::string places;
    // Recordings of one place name it once. The set only tests for repeats, so the text keeps the
    // order of the entries: A, B, A is written as A, B.
    std::set<std::string> seen;
    for (const CCompareSet::Entry& entry : m_set.Entries()) {
        const std::string place = entry.choice.customer + "：" + entry.choice.measName;
        if (seen.insert(place).second)
            places += (places.empty() ? "" : "，") + place;
    }
    CxRect rcPlaces{L, T + 270, R, T + 210};
    dc.DrawText(places, rcPlaces, kLine);
    CxRect rcAxis{L, T + 220, R, T + 160};
    dc.DrawText(m_set.m_align == CCompareSet::Align::Elapsed ? "横軸：経過時間（各測定の開始から）"
                                                             : "横軸：時刻（各測定の初日を重ねて）",
                rcAxis, kLine);
    DrawMeasureLegend(T + 160);
    DrawChannelLegend(T + 65);
}

// Per recording a box of its colour, then its mark and start time.
void CCompareGraph::DrawMeasureLegend(int top)
{
    std::vector<LegendEntry> entries;
    for (int i = 0; i < m_set.Count(); ++i) {
        // The mark is handed over as a function because its box is known only after DrawLegendRow
        // has settled the scale. i is captured by value, as the loop has moved on by then.
        entries.push_back({std::string(MeasureMark(i)) + " " + StartText(m_set.At(i).measure->m_tmStart),
                           [this, i](const CxRect& box) {
                               const int inset = box.Height() / 8;
                               DC().FillSolidRect({box.left, box.top - inset, box.right, box.bottom + inset},
                                                  MeasureColour(i));
                           }});
    }
    DrawLegendRow(top, entries, 70, true);
}

// Per shown channel "CH%d", then a short line in its style.
void CCompareGraph::DrawChannelLegend(int top)
{
    std::vector<LegendEntry> entries;
    const std::vector<int> channels = m_set.ShownChannels();
    // k counts the shown channels as in DrawData, so the line here has the style of the channel's
    // curves.
    for (std::size_t k = 0; k < channels.size(); ++k) {
        entries.push_back({"CH" + std::to_string(channels[k] + 1), [this, k](const CxRect& box) {
                               const int y = (box.top + box.bottom) / 2;
                               XGDI::CDrawPen pen(DC(), Qt::black, 3, ChannelStyle(static_cast<int>(k)));
                               DC().Polyline({{box.left, y}, {box.right, y}});
                           }});
    }
    DrawLegendRow(top, entries, 120, false);
}

// The entries side by side from the plot's left edge, each its mark (markWidth
// wide) and its text, the mark first or after the text; the whole row, its
// font and its spaces, shrinks when it would run past the plot's right edge.
void CCompareGraph::DrawLegendRow(int top, const std::vector<LegendEntry>& entries, int markWidth, bool markFirst)
{
    constexpr int kGap = 20;
    constexpr int kSpacing = 80;
    CxDC& dc = DC();
    const int L = m_graph.m_rcPlot.left;
    const int room = m_graph.m_rcPlot.right - L;
    CxLogFont font = LegendFont();
    const int fullHeight = font.height;
    double k = 1.0;
    // Captures k by reference, so that every later call, those inside width included, uses the
    // scale reached so far.
    const auto scaled = [&k](int units) { return static_cast<int>(std::lround(units * k)); };
    const auto width = [&] {
        XGDI::CDrawFont measure(dc, font);
        // Each entry adds a space after it, and the last needs none. Two entries with 70 wide
        // marks and 300 wide texts need -80 + 2 * (170 + 300) = 860.
        int needed = -scaled(kSpacing);
        for (const LegendEntry& e : entries)
            needed += scaled(markWidth + kGap + kSpacing) + dc.GetTextExtent(e.text).cx;
        return needed;
    };
    // Text does not shrink quite in step with its font: shrink until it fits.
    for (int needed = width(); needed > room && k > 0.2; needed = width()) {
        // The 0.98 leaves a little room for rounding: a row of 1250 in a room of 1000 gives 0.8 *
        // 0.98 = 0.784. One step shrinks to no less than a fifth, and the loop ends once k is 0.2
        // or less, even if the row is still too wide.
        k *= std::max(0.2, static_cast<double>(room) / needed * 0.98);
        // Taken from the full height each time, as k already holds all the steps so far.
        font.height = static_cast<int>(std::lround(fullHeight * k));
    }
    XGDI::CDrawFont legendFont(dc, font);
    int left = L;
    for (const LegendEntry& e : entries) {
        const CxSize text = dc.GetTextExtent(e.text);
        const int markLeft = markFirst ? left : left + text.cx + scaled(kGap);
        const int textLeft = markFirst ? left + scaled(markWidth + kGap) : left;
        // The mark's box is as high as the text and hangs down from top, which is a subtraction
        // because y points up.
        e.drawMark({markLeft, top, markLeft + scaled(markWidth), top - text.cy});
        dc.TextOut({textLeft, top}, e.text);
        // Both orders take up the same width, so the step does not depend on markFirst.
        left += scaled(markWidth + kGap + kSpacing) + text.cx;
    }
}

// Every recording's marks (its bands where rows share columns) first, then
// every line, so that no band hides a line; the first recording on top.
void CCompareGraph::DrawData()
{
    // Indexed by recording, unlike plots and channels below, which are filled from the last
    // recording to the first.
    m_lastByColumns.assign(static_cast<std::size_t>(m_set.Count()), false);
    const std::vector<int> shown = m_set.ShownChannels();
    std::vector<CIntervalPlot> plots;
    std::vector<std::vector<CIntervalPlot::Channel>> channels;
    plots.reserve(static_cast<std::size_t>(m_set.Count()));
    // What is drawn later covers what is there, so the last recording goes first. Of three
    // recordings, plots[0] is recording 2 and plots[2] is recording 0.
    for (int i = m_set.Count() - 1; i >= 0; --i) {
        const CCompareSet::Entry& entry = m_set.At(i);
        plots.emplace_back(DC(), m_graph, entry.measure->m_intervals, *entry.pyramid, m_plotPath, m_set.OffsetSec(i));
        m_lastByColumns[static_cast<std::size_t>(i)] = plots.back().ByColumns();
        std::vector<CIntervalPlot::Channel> own;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            // k goes on counting over channels this recording does not show, so a channel has one
            // style in all recordings. With CH1 and CH3 shown, a recording without CH1 still draws
            // CH3 dashed.
            if (m_set.Shows(i, shown[k]))
                own.push_back({shown[k], MeasureColour(i), MeasureColour(i), false, false,
                               ChannelStyle(static_cast<int>(k)), false, BandColour(i)});
        }
        // Added even when empty, because the loops below pair plots and channels by position.
        channels.push_back(std::move(own));
    }
    for (std::size_t p = 0; p < plots.size(); ++p)
        plots[p].DrawMarks(channels[p]);
    for (std::size_t p = 0; p < plots.size(); ++p)
        plots[p].DrawLines(channels[p]);
}

// The time under the pointer (elapsed, or the clock of the first recording's
// days), then each recording's nearest row: its time and the values of the
// shown channels it uses ("--" where it has no row near the pointer).
QString CCompareGraph::Readout(double seconds, double secondsPerPixel) const
{
    const auto pointerSec = static_cast<int64_t>(std::llround(seconds));
    QString text;
    if (m_set.m_align == CCompareSet::Align::Elapsed) {
        const int64_t since = pointerSec - m_set.OriginSec();
        // Left of the origin the time is negative. The sign is written apart and the parts come
        // from the magnitude, so none of them gets a minus: 93784 seconds read as 1 day 02:03:04.
        const int64_t magnitude = std::abs(since);
        text = QStringLiteral("経過 %1%2日 %3:%4:%5")
                   .arg(since < 0 ? QStringLiteral("-") : QString())
                   .arg(magnitude / kSecondsPerDay)
                   .arg(magnitude % kSecondsPerDay / 3600, 2, 10, QLatin1Char('0'))
                   .arg(magnitude % 3600 / 60, 2, 10, QLatin1Char('0'))
                   .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    } else {
        text = TimeText(CTimeGraph::Epoch() + CTimeSpanEx::FromSeconds(pointerSec));
    }
    const std::vector<int> shown = m_set.ShownChannels();
    for (int i = 0; i < m_set.Count(); ++i) {
        const CMeasure& measure = *m_set.At(i).measure;
        const CIntervals& rows = measure.m_intervals;
        // A row counts as near within one pixel or one recording interval, whichever is longer,
        // and within at least a minute. At 10 minute intervals and 30 seconds per pixel the reach
        // is 600 seconds.
        const double reach = std::max(secondsPerPixel, 60.0 * std::max(1, rows.m_nIntervalMin));
        // The offset that moved the recording onto the shared axis is taken off again, so the
        // search runs in the recording's own time.
        const int nearest =
            CIntervalPlot::NearestValueRow(rows, static_cast<double>(pointerSec - m_set.OffsetSec(i)), reach);
        text += QStringLiteral("   %1 ").arg(QString::fromUtf8(MeasureMark(i)));
        if (nearest < 0) {
            text += QStringLiteral("--");
            continue;
        }
        const CInterval& row = rows.GetAt(nearest);
        // This is the row's real date and time, so it can differ from the pointer's time written
        // at the start of the text.
        text += QString::fromStdString(row.m_tm.Format("%Y/%m/%d %H:%M"));
        for (const int ch : shown) {
            if (measure.m_bChUse[ch])
                text += QStringLiteral(" CH%1 %2").arg(ch + 1).arg(QString::fromStdString(ValueText(row.m_dCur[ch])));
        }
    }
    return text;
}
