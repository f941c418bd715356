#include "compare/CTrendPane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "model/FullScale.h"
#include "model/HistoryTexts.h"
#include "model/SheetTexts.h"
#include "model/TextFormat.h"
#include "model/ValueText.h"
#include "print/CSheetPageParts.h"
#include "settings/ColorRef.h"
#include "store/CStoreData.h"
#include "support/CxPainterDC.h"
#include "support/CxWorkProgress.h"
#include "support/XGDI.h"

namespace {

// The plot inside the drawing area, as the graphs have it (0.1 mm).
constexpr int kMarginLeft = 160;
constexpr int kMarginRight = 160;
constexpr int kMarginBottom = 160;
// The strip of recording spans above the plot: a label over a bar.
constexpr int kStripHeight = 90;
constexpr int kBarHeight = 30;
constexpr int kLegendHeight = 50;
const QColor kSpanColour(90, 110, 150);

// A channel's colour mixed with white: the band under its line.
QColor Lighter(const QColor& c)
{
    const auto mix = [](int v) { return 255 - (255 - v) * 2 / 5; };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

CTimeEx DayAfter(const CTimeEx& t)
{
    return MidnightOf(t) + CTimeSpanEx::FromSeconds(kSecondsPerDay);
}

} // namespace

CTrendPane::CTrendPane(const CStoreData& store, CDailySummaryCache& cache, QWidget* parent)
    : QWidget(parent), m_store(store), m_cache(cache)
{
    setMouseTracking(true);
    setMinimumSize(320, 200);
    m_chooser = new QWidget(this);
    auto* row = new QHBoxLayout(m_chooser);
    row->setContentsMargins(6, 2, 6, 2);
    for (int ch = 0; ch < 8; ++ch) {
        m_checks[ch] = new QCheckBox(QStringLiteral("CH%1").arg(ch + 1), m_chooser);
        m_checks[ch]->setObjectName(QStringLiteral("trendCh%1").arg(ch + 1));
        connect(m_checks[ch], &QCheckBox::toggled, this, [this] { ChannelToggled(); });
        row->addWidget(m_checks[ch]);
    }
    row->addStretch();
    m_bar = new QScrollBar(Qt::Horizontal, this);
    m_bar->setObjectName(QStringLiteral("trendBar"));
    connect(m_bar, &QScrollBar::valueChanged, this, &CTrendPane::Scrolled);
    SyncChecks();
}

CTrendPane::~CTrendPane() = default;

void CTrendPane::SetPlace(const std::string& customer, const std::string& name)
{
    m_customer = customer;
    m_name = name;
    m_recordings.clear();
    m_used.fill(0);
    std::fill(std::begin(m_chNames), std::end(m_chNames), std::string());
    if (const CMeasures* found = FindPlace(m_store.m_customers, customer, name)) {
        const CMeasures& place = *found;
        std::copy(std::begin(place.m_strChName), std::end(place.m_strChName), std::begin(m_chNames));
        for (int i = 0; i < place.GetCount(); ++i) {
            Recording r{place.ShareAt(i), CTimeEx::Invalid(), CTimeEx::Invalid()};
            const CIntervals& rows = r.measure->m_intervals;
            if (rows.GetSize() > 0) {
                r.first = rows.GetAt(0).m_tm;
                r.last = rows.GetAt(rows.GetSize() - 1).m_tm;
            }
            for (int ch = 0; ch < 8; ++ch)
                m_used[ch] = m_used[ch] || r.measure->m_bChUse[ch];
            m_recordings.push_back(std::move(r));
        }
    }
    const auto early = [](const Recording& r) { return CTimeGraph::HasTimeBeforeEpoch(*r.measure); };
    if (std::any_of(m_recordings.begin(), m_recordings.end(), early))
        QMetaObject::invokeMethod(
            this, [this] { emit Notice(QString::fromUtf8(CTimeGraph::kEpochMessage)); }, Qt::QueuedConnection);
    LoadSummaries();
    std::erase_if(m_channels, [this](int ch) { return !m_used[ch - 1]; });
    if (m_channels.empty()) {
        for (int ch = 1; ch <= 8; ++ch) {
            if (m_used[ch - 1])
                m_channels.push_back(ch);
        }
    }
    SyncChecks();
    LoadRange();
    Invalidate();
}

void CTrendPane::LoadSummaries()
{
    std::vector<std::shared_ptr<const CDailySummary>> summaries;
    summaries.reserve(m_recordings.size());
    // A long history not yet in the cache takes a moment; 中止 shows the
    // recordings summed up so far.
    CxWorkProgress progress(this, QStringLiteral("推移を集計中..."), QStringLiteral("件"),
                            static_cast<int>(m_recordings.size()));
    for (const Recording& r : m_recordings) {
        if (!progress.Step(static_cast<int>(summaries.size())))
            break;
        summaries.push_back(m_cache.Get(r.measure));
    }
    m_days = MergeDays(summaries);
    m_daySeconds.clear();
    for (const CDayValues& d : m_days)
        m_daySeconds.push_back(CTimeGraph::TimeToSeconds(d.m_tmDay));
}

// The calendar runs from the midnight before the first row to the one after
// the last, so a recording of one day still spans a day.
void CTrendPane::LoadRange()
{
    CTimeEx first = CTimeEx::Invalid();
    CTimeEx last = CTimeEx::Invalid();
    for (const Recording& r : m_recordings) {
        if (!r.first.IsValid())
            continue;
        if (!first.IsValid() || r.first < first)
            first = r.first;
        if (!last.IsValid() || last < r.last)
            last = r.last;
    }
    const bool any = first.IsValid();
    m_graph.LoadTimeRange(any, any ? MidnightOf(first) : first, any ? DayAfter(last) : last);
    m_graph.m_nRange = FullScale();
    UpdateBar();
}

void CTrendPane::SetChannels(const std::vector<int>& channels)
{
    std::vector<int> chosen;
    for (int ch : channels) {
        if (ch >= 1 && ch <= 8 && std::find(chosen.begin(), chosen.end(), ch) == chosen.end())
            chosen.push_back(ch);
    }
    m_channels = std::move(chosen);
    SyncChecks();
    m_graph.m_nRange = FullScale();
    Invalidate();
}

void CTrendPane::SyncChecks()
{
    for (int ch = 0; ch < 8; ++ch) {
        const QSignalBlocker quiet(m_checks[ch]);
        m_checks[ch]->setEnabled(m_used[ch] != 0);
        m_checks[ch]->setChecked(std::find(m_channels.begin(), m_channels.end(), ch + 1) != m_channels.end());
    }
}

void CTrendPane::ChannelToggled()
{
    std::vector<int> channels;
    for (int ch = 0; ch < 8; ++ch) {
        if (m_checks[ch]->isChecked())
            channels.push_back(ch + 1);
    }
    SetChannels(channels);
    emit ChannelsChosen();
}

void CTrendPane::UpdateBar()
{
    const QSignalBlocker quiet(m_bar);
    m_bar->setRange(0, m_graph.HasData() ? m_graph.m_nScrollMax : 0);
    m_bar->setPageStep(std::max(1, m_graph.m_nScrollMax / 10));
    m_bar->setValue(m_graph.HasData() ? m_graph.StartScrollPos() : 0);
}

void CTrendPane::Scrolled(int pos)
{
    m_graph.ScrollTo(pos);
    Invalidate();
}

void CTrendPane::Invalidate()
{
    m_bCacheValid = false;
    update();
}

int CTrendPane::FullScale() const
{
    double top = 0;
    for (const CDayValues& d : m_days) {
        for (int ch : m_channels) {
            // A day whose maximum reads OVER does not set the scale for all
            // the rest; its band runs off the top.
            const double highest = IsOver(d.m_dMax[ch - 1]) ? d.m_dMin[ch - 1] : d.m_dMax[ch - 1];
            if (d.Has(ch - 1) && !IsOver(highest))
                top = std::max(top, highest);
            if (d.HasMean(ch - 1) && !IsOver(d.Mean(ch - 1)))
                top = std::max(top, d.Mean(ch - 1));
        }
    }
    return FullScale::For(top);
}

void CTrendPane::DrawPage(CxDC& dc, const CxRect& area)
{
    dc.SetMapMode(CxMapMode::LoMetric);
    DrawTrend(dc, area, true);
}

// Title, the place with its first and last day and number of recordings,
// the channel names as the printed graphs have them, then the legend.
int CTrendPane::DrawHeader(CxDC& dc, const CxRect& area, bool paper) const
{
    using namespace SheetPage;
    const auto [L, T, R, B] = area;
    int y = T - 20;
    BandText(dc, kTitle, {L, y, R, y - 50}, kPGothic, 120, CxDT::Center, true);
    y -= 50;
    std::string place = m_customer + "：" + m_name;
    if (!m_days.empty())
        place += FormatText("：%s 〜 %s（%d 件）", m_days.front().m_tmDay.Format("%Y/%m/%d").c_str(),
                            m_days.back().m_tmDay.Format("%Y/%m/%d").c_str(), RecordingCount());
    BandText(dc, place, {L, y, R, y - kBand}, kGothic, 105);
    y -= kBand;
    int32_t mask[8] = {};
    for (int ch : m_channels)
        mask[ch - 1] = 1;
    BandText(dc, ChannelNamesLine(m_chNames, mask, 0, ChannelLineStyle::Printed), {L, y, R, y - kBand}, kGothic, 90);
    BandText(dc, ChannelNamesLine(m_chNames, mask, 4, ChannelLineStyle::Printed), {L, y - 40, R, y - 100}, kGothic,
             90);
    y -= 100;
    return DrawLegend(dc, {L + kMarginLeft, y, R - kMarginRight, y}, paper);
}

// Each channel's line over its band, then what band and line are, left to
// right; what does not fit on a row starts the next one, the note at its
// row's right end. Returns the bottom of the last row.
int CTrendPane::DrawLegend(CxDC& dc, const CxRect& row, bool paper) const
{
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(SheetPage::kGothic, paper ? 100 : 90, dc, false));
    constexpr int kSwatch = 80;
    constexpr int kGap = 10;
    constexpr int kSpacing = 60;
    int x = row.left;
    int y = row.top;
    const auto room = [&](int width) {
        if (x > row.left && x + width > row.right) {
            x = row.left;
            y -= kLegendHeight;
        }
    };
    for (int ch : m_channels) {
        const std::string text = FormatText("CH%d", ch);
        const int width = kSwatch + kGap + dc.GetTextExtent(text).cx;
        room(width);
        const int mid = y - kLegendHeight / 2;
        const QColor colour = ColorFromRef(m_store.m_crLine[ch - 1]);
        dc.FillSolidRect({x, mid + 12, x + kSwatch, mid - 12}, Lighter(colour));
        {
            XGDI::CDrawPen pen(dc, colour, paper ? 5 : 0);
            dc.Line({x, mid}, {x + kSwatch, mid});
        }
        CxRect label{x + kSwatch + kGap, y, x + width, y - kLegendHeight};
        dc.DrawText(text, label, CxDT::Left | CxDT::VCenter | CxDT::SingleLine);
        x += width + kSpacing;
    }
    room(dc.GetTextExtent(kLegendNote).cx);
    CxRect note{x, y, row.right, y - kLegendHeight};
    dc.DrawText(kLegendNote, note, CxDT::Right | CxDT::VCenter | CxDT::SingleLine);
    return y - kLegendHeight;
}

void CTrendPane::DrawTrend(CxDC& dc, const CxRect& area, bool paper)
{
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    XGDI::CDrawBkMode transparent(dc, CxBkMode::Transparent);
    const int headerBottom = DrawHeader(dc, area, paper);
    const CxRect strip{area.left + kMarginLeft, headerBottom, area.right - kMarginRight, headerBottom - kStripHeight};
    const CxRect plot{strip.left, strip.bottom - 10, strip.right, area.bottom + kMarginBottom};
    if (!paper) {
        m_spanBars.clear();
        m_screenPlot = QRect();
    }
    if (!m_graph.HasData() || plot.top - plot.bottom < 100) {
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont(SheetPage::kGothic, 105, dc, false));
        CxRect rc = plot;
        dc.DrawText(m_recordings.empty() ? "この測定名称には測定がありません" : "表示できる日がありません", rc,
                    CxDT::Center | CxDT::VCenter | CxDT::SingleLine);
        return;
    }
    m_graph.DrawGraph(dc, plot, [] {}, [&] { DrawDays(dc); });
    if (m_channels.empty()) {
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont(SheetPage::kGothic, 105, dc, false));
        CxRect rc = plot;
        dc.DrawText(m_used == std::array<int32_t, 8>{} ? "有効なチャンネルがありません" : "チャンネルを選んでください", rc,
                    CxDT::Center | CxDT::VCenter | CxDT::SingleLine);
    }
    {
        XGDI::CDrawDeviceClip clip(dc, dc.LPtoDP(CxRect{strip.left, strip.top, strip.right + 1, strip.bottom - 1}));
        DrawSpans(dc, strip, !paper);
    }
    if (!paper)
        m_screenPlot = dc.LPtoDP(plot);
}

// Bands of every chosen channel first, then every mean line over them; a day
// is a slot from its midnight to the next, at least one device column wide.
// Lines join the means of consecutive days only.
void CTrendPane::DrawDays(CxDC& dc)
{
    const int32_t from = m_graph.m_nFromSec - kSecondsPerDay;
    const int32_t to = CTimeGraph::TimeToSeconds(m_graph.m_tmTo);
    const auto begin = std::lower_bound(m_daySeconds.begin(), m_daySeconds.end(), from) - m_daySeconds.begin();
    const auto end = std::upper_bound(m_daySeconds.begin(), m_daySeconds.end(), to) - m_daySeconds.begin();
    const int minWidth = std::max(1, static_cast<int>(std::ceil(1.0 / dc.DevicePixelsPerUnitX())));
    std::vector<CxRect> bands;
    for (int ch : m_channels) {
        bands.clear();
        for (auto i = begin; i < end; ++i) {
            const CDayValues& d = m_days[i];
            if (!d.Has(ch - 1))
                continue;
            const int left = m_graph.XOfSeconds(m_daySeconds[i]);
            const int right = std::max(m_graph.XOfSeconds(m_daySeconds[i] + kSecondsPerDay), left + minWidth);
            // A band of OVER values ends at the plot's top edge.
            const CxRect band{left, std::min(m_graph.Y(d.m_dMax[ch - 1]), m_graph.m_rcPlot.top), right,
                              std::max(m_graph.Y(d.m_dMin[ch - 1]) - 1, m_graph.m_rcPlot.bottom)};
            // Days narrower than a device column that touch share one rectangle.
            if (!bands.empty() && left - bands.back().left < minWidth && left <= bands.back().right) {
                CxRect& last = bands.back();
                last = {last.left, std::max(last.top, band.top), std::max(last.right, band.right),
                        std::min(last.bottom, band.bottom)};
            } else {
                bands.push_back(band);
            }
        }
        dc.FillRects(bands, CxBrush::Solid(Lighter(ColorFromRef(m_store.m_crLine[ch - 1]))));
    }
    std::vector<CxSegment> lines;
    for (int ch : m_channels) {
        lines.clear();
        for (auto i = begin; i < end; ++i) {
            if (!m_days[i].HasMean(ch - 1))
                continue;
            const int32_t mid = m_daySeconds[i] + kSecondsPerDay / 2;
            const CxPoint here{m_graph.XOfSeconds(mid), m_graph.Y(m_days[i].Mean(ch - 1))};
            const bool joined = i + 1 < static_cast<decltype(i)>(m_days.size()) &&
                                m_days[i + 1].m_nDay == m_days[i].m_nDay + 1 && m_days[i + 1].HasMean(ch - 1);
            const bool joinedBefore = i > 0 && m_days[i - 1].m_nDay == m_days[i].m_nDay - 1 &&
                                      m_days[i - 1].HasMean(ch - 1);
            if (joined)
                lines.push_back({here, {m_graph.XOfSeconds(mid + kSecondsPerDay), m_graph.Y(m_days[i + 1].Mean(ch - 1))}});
            else if (!joinedBefore)  // a day on its own: its mean across the day
                lines.push_back({{m_graph.XOfSeconds(m_daySeconds[i]), here.y},
                                 {m_graph.XOfSeconds(m_daySeconds[i] + kSecondsPerDay), here.y}});
        }
        XGDI::CDrawPen pen(dc, ColorFromRef(m_store.m_crLine[ch - 1]), 0);
        dc.Lines(lines);
    }
}

// A bar from each recording's first row to its last, its start date above it
// where the space up to the next recording holds the label.
void CTrendPane::DrawSpans(CxDC& dc, const CxRect& strip, bool keep)
{
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(SheetPage::kGothic, 80, dc, false));
    const int minWidth = std::max(1, static_cast<int>(std::ceil(2.0 / dc.DevicePixelsPerUnitX())));
    std::vector<CxRect> bars;
    for (size_t i = 0; i < m_recordings.size(); ++i) {
        const Recording& r = m_recordings[i];
        if (!r.first.IsValid()) {
            if (keep)
                m_spanBars.push_back(QRect());
            continue;
        }
        const int left = m_graph.X(r.first);
        const int right = std::max(m_graph.X(r.last), left + minWidth);
        const CxRect bar{left, strip.bottom + kBarHeight, right, strip.bottom};
        bars.push_back(bar);
        if (keep)
            m_spanBars.push_back(dc.LPtoDP(bar));
        int room = strip.right - left;
        for (size_t j = i + 1; j < m_recordings.size(); ++j) {
            if (m_recordings[j].first.IsValid()) {
                room = m_graph.X(m_recordings[j].first) - left;
                break;
            }
        }
        const std::string label = r.measure->m_tmStart.Format("%Y/%m/%d");
        if (left >= strip.left - 1 && dc.GetTextExtent(label).cx + 10 <= room) {
            CxRect rc{left, strip.top, left + room, strip.bottom + kBarHeight};
            dc.DrawText(label, rc, CxDT::Left | CxDT::Bottom | CxDT::SingleLine);
        }
    }
    dc.FillRects(bars, CxBrush::Solid(kSpanColour));
}

QRect CTrendPane::CanvasRect() const
{
    const int top = m_chooser->height();
    return QRect(0, top, width(), std::max(0, height() - top - m_bar->height()));
}

void CTrendPane::RenderCache()
{
    const QRect canvas = CanvasRect();
    const qreal ratio = devicePixelRatioF();
    m_picture = QImage(canvas.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    m_picture.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    m_picture.fill(Qt::white);
    {
        QPainter painter(&m_picture);
        CxPainterDC dc(painter);
        dc.SetMapMode(CxMapMode::LoMetric);
        DrawTrend(dc, dc.DPtoLP(QRect(QPoint(0, 0), m_picture.size())), false);
    }
    // Device pixels of the picture to widget pixels.
    const auto toWidget = [&](const QRect& rc) {
        if (rc.isNull())
            return rc;
        return QRectF(QPointF(rc.topLeft()) / ratio + canvas.topLeft(), QPointF(rc.bottomRight()) / ratio + canvas.topLeft())
            .toRect();
    };
    for (QRect& bar : m_spanBars)
        bar = toWidget(bar);
    m_screenPlot = toWidget(m_screenPlot);
    m_bCacheValid = true;
}

int CTrendPane::ScreenX(const CTimeEx& t) const
{
    if (!m_graph.HasData() || m_screenPlot.isEmpty())
        return -1;
    const double w = static_cast<double>(CTimeGraph::TimeToSeconds(m_graph.m_tmTo)) - m_graph.m_nFromSec;
    const double s = static_cast<double>(CTimeGraph::TimeToSeconds(t)) - m_graph.m_nFromSec;
    return m_screenPlot.left() + static_cast<int>(std::lround(s / w * m_screenPlot.width()));
}

void CTrendPane::paintEvent(QPaintEvent*)
{
    const QRect canvas = CanvasRect();
    if (!m_bCacheValid || m_picture.deviceIndependentSize().toSize() != canvas.size())
        RenderCache();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(canvas.topLeft(), m_picture);
}

void CTrendPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int chooserHeight = m_chooser->sizeHint().height();
    m_chooser->setGeometry(0, 0, width(), chooserHeight);
    const int barHeight = m_bar->sizeHint().height();
    m_bar->setGeometry(0, height() - barHeight, width(), barHeight);
    Invalidate();
}

void CTrendPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_bCacheValid)
        RenderCache();
    const QPoint at = event->position().toPoint();
    for (size_t i = 0; i < m_spanBars.size() && i < m_recordings.size(); ++i) {
        // A bar is thin: the pointer may miss it by a few pixels up or down.
        if (m_spanBars[i].adjusted(0, -4, 1, 4).contains(at)) {
            emit RecordingChosen(QString::fromStdString(m_customer), QString::fromStdString(m_name),
                                 m_recordings[i].measure->m_tmStart);
            return;
        }
    }
}

int CTrendPane::DayAt(int widgetX) const
{
    if (!m_graph.HasData() || m_screenPlot.width() <= 0 || widgetX < m_screenPlot.left() || widgetX > m_screenPlot.right())
        return -1;
    const double w = static_cast<double>(CTimeGraph::TimeToSeconds(m_graph.m_tmTo)) - m_graph.m_nFromSec;
    const auto seconds = static_cast<int32_t>(m_graph.m_nFromSec + (widgetX - m_screenPlot.left()) * w / m_screenPlot.width());
    const auto after = std::upper_bound(m_daySeconds.begin(), m_daySeconds.end(), seconds);
    if (after == m_daySeconds.begin())
        return -1;
    const int day = static_cast<int>(after - m_daySeconds.begin()) - 1;
    return seconds < m_daySeconds[day] + kSecondsPerDay ? day : -1;
}

QString CTrendPane::ReadoutAt(int day) const
{
    if (day < 0)
        return {};
    const CDayValues& d = m_days[day];
    std::string text = d.m_tmDay.Format("%Y/%m/%d");
    for (int ch : m_channels) {
        if (!d.Has(ch - 1))
            continue;
        text += FormatText("  CH%d %s〜%s", ch, RoundedValueText(d.m_dMin[ch - 1]).c_str(),
                           RoundedValueText(d.m_dMax[ch - 1]).c_str());
        if (d.HasMean(ch - 1))
            text += " 平均 " + FixedText(d.Mean(ch - 1), 2);
    }
    return QString::fromStdString(text);
}

void CTrendPane::mouseMoveEvent(QMouseEvent* event)
{
    const QString text = ReadoutAt(DayAt(event->position().toPoint().x()));
    if (text != m_readout) {
        m_readout = text;
        emit StatusText(m_readout);
    }
}

// A notch zooms the calendar by 0.75 (away from the user) or 4/3, keeping
// the window's start where it can.
void CTrendPane::wheelEvent(QWheelEvent* event)
{
    if (!m_graph.HasData() || event->angleDelta().y() == 0)
        return;
    event->accept();
    const int notches = m_notches.Add(event->angleDelta().y());
    if (notches == 0)
        return;
    for (int i = 0; i < std::abs(notches); ++i)
        m_graph.m_nZoomPos = m_graph.ZoomPosScaledBy(notches > 0 ? 0.75 : 4.0 / 3.0);
    m_graph.ApplyZoom();
    UpdateBar();
    m_graph.FollowScrollBar(m_bar->value());
    Invalidate();
}
