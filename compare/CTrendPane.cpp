/*
 * Shows a place's history as a scrollable, zoomable picture under a row of channel boxes, and
 * draws the same trend on paper. SetPlace loads the data, settles the channels and sets the
 * graph's range; later changes adjust the graph and call Invalidate. The picture is rendered only
 * when it is painted or a press needs the bars' positions. DrawTrend serves screen and paper, but
 * only the screen pass records the plot and bar rectangles that the pointer functions rely on.
 */
#include "compare/CTrendPane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "compare/CTrendPlot.h"
#include "print/CSheetPageParts.h"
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

} // namespace

CTrendPane::CTrendPane(const CStoreData& store, CDailySummaryCache& cache, QWidget* parent)
    : QWidget(parent), m_store(store), m_cache(cache)
{
    // Without tracking Qt sends move events only while a button is held, and the readout would not
    // follow the pointer.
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
    // No place is loaded yet, so this leaves all boxes disabled and unchecked.
    SyncChecks();
}

CTrendPane::~CTrendPane() = default;

// A long history not yet in the cache takes a moment; 中止 shows the
// recordings summed up so far.
void CTrendPane::SetPlace(const std::string& customer, const std::string& name)
{
    m_data.Load(m_store.m_customers, customer, name);
    {
        // The inner block ends the progress display before the pane goes on with the new data.
        CxWorkProgress progress(this, QStringLiteral("推移を集計中..."), QStringLiteral("件"), RecordingCount());
        m_data.SumUpDays(m_store.m_customers, m_cache, [&progress](int done) { return progress.Step(done); });
    }
    if (m_data.HasTimeBeforeEpoch())
        QMetaObject::invokeMethod(
            this, [this] { emit Notice(QString::fromUtf8(CTimeGraph::kEpochMessage)); }, Qt::QueuedConnection);
    // Choices carry over as far as the new place uses them: from 1 and 3, a place using 3 and 4
    // keeps only 3. If nothing is left, every channel in use is chosen.
    std::erase_if(m_channels, [this](int ch) { return !m_data.Uses(ch); });
    if (m_channels.empty()) {
        for (int ch = 1; ch <= 8; ++ch) {
            if (m_data.Uses(ch))
                m_channels.push_back(ch);
        }
    }
    m_input.Reset();
    SyncChecks();
    LoadRange();
    Invalidate();
}

void CTrendPane::LoadRange()
{
    CTimeEx from;
    CTimeEx to;
    const bool any = m_data.Calendar(from, to);
    // The graph gets its time range before UpdateBar reads the scroll limits from it.
    m_graph.LoadTimeRange(any, from, to);
    m_graph.m_nRange = FullScale();
    UpdateBar();
}

void CTrendPane::SetChannels(const std::vector<int>& channels)
{
    std::vector<int> chosen;
    for (int ch : channels) {
        // The channels serve as indexes after subtracting 1, so numbers outside 1-8 must not get
        // through. The given order is kept: 3, 9, 3, 1 becomes 3, 1. An empty list stays empty
        // here, and the plot then shows a note.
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
        // Without the blocker each setChecked would reach ChannelToggled, which would read
        // half-updated boxes back as a new choice.
        const QSignalBlocker quiet(m_checks[ch]);
        m_checks[ch]->setEnabled(m_data.Uses(ch + 1));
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
    // Sent only for a box toggled by the user, after the pane has taken over the choice; a call to
    // SetChannels from outside does not send it.
    emit ChannelsChosen();
}

void CTrendPane::UpdateBar()
{
    // Changing range or value would otherwise call Scrolled and move the graph while the bar is
    // only being matched to it.
    const QSignalBlocker quiet(m_bar);
    m_bar->setRange(0, m_graph.HasData() ? m_graph.m_nScrollMax : 0);
    // At least 1, since a scroll range below 10 would divide to 0.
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

void CTrendPane::DrawPage(CxDC& dc, const CxRect& area)
{
    dc.SetMapMode(CxMapMode::LoMetric);
    DrawTrend(dc, area, true);
}

void CTrendPane::DrawTrend(CxDC& dc, const CxRect& area, bool paper)
{
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    XGDI::CDrawBkMode transparent(dc, CxBkMode::Transparent);
    const int left = area.left + kMarginLeft;
    const int right = area.right - kMarginRight;
    // The legend may take several rows, so strip and plot hang from the bottom that is returned
    // and not from a fixed height.
    const int headerBottom = CTrendHeader(m_data, m_channels, m_store).Draw(dc, area, left, right, paper);
    const CxRect strip{left, headerBottom, right, headerBottom - kStripHeight};
    const CxRect plot{left, strip.bottom - 10, right, area.bottom + kMarginBottom};
    // Cleared before the early return below, so that a trend without a plot leaves no old places
    // to click. A paper pass leaves them alone, as its pixels are not the screen's.
    if (!paper) {
        m_spanBars.clear();
        m_screenPlot = QRect();
    }
    // Below 100, that is 10 mm of plot height, only a note is drawn.
    if (!m_graph.HasData() || plot.top - plot.bottom < 100) {
        DrawPlotNote(dc, plot,
                     m_data.Recordings().empty() ? "この測定名称には測定がありません" : "表示できる日がありません");
        return;
    }
    CTrendPlot trend(dc, m_graph, m_data, m_store);
    // The graph calls back to have the days drawn at its own point in the drawing; trend must
    // therefore live until DrawGraph returns.
    m_graph.DrawGraph(dc, plot, [] {}, [&] { trend.DrawDays(m_channels); });
    if (m_channels.empty())
        DrawPlotNote(dc, plot, m_data.UsesAny() ? "チャンネルを選んでください" : "有効なチャンネルがありません");
    std::vector<std::optional<CxRect>> bars;
    {
        // One unit wider at the right and the bottom, so that what lies on those edges is not cut
        // off. The clip ends with the block.
        XGDI::CDrawDeviceClip clip(dc, dc.LPtoDP(CxRect{strip.left, strip.top, strip.right + 1, strip.bottom - 1}));
        bars = trend.DrawSpans(strip);
    }
    if (paper)
        return;
    for (const std::optional<CxRect>& bar : bars)
        m_spanBars.push_back(bar ? dc.LPtoDP(*bar) : QRect());
    m_screenPlot = dc.LPtoDP(plot);
}

void CTrendPane::DrawPlotNote(CxDC& dc, const CxRect& plot, const char* text) const
{
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(SheetPage::kGothic, 105, dc, false));
    CxRect rc = plot;
    dc.DrawText(text, rc, CxDT::Center | CxDT::VCenter | CxDT::SingleLine);
}

QRect CTrendPane::CanvasRect() const
{
    const int top = m_chooser->height();
    // What is left between the channel boxes and the scroll bar, with the height held at 0 or more
    // when the pane is very low.
    return QRect(0, top, width(), std::max(0, height() - top - m_bar->height()));
}

void CTrendPane::RenderCache()
{
    const QRect canvas = CanvasRect();
    const qreal ratio = devicePixelRatioF();
    // The picture has one pixel for each device pixel: a canvas of 800 x 500 at ratio 2 becomes
    // 1600 x 1000.
    m_picture = QImage(canvas.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    // A QImage derives its logical resolution from dots per metre, so it is given the widget's: 96
    // dpi becomes 96 / 0.0254, rounded to 3780.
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
        // Null stands for no bar and has to stay so; the shift below would turn it into a position
        // on the canvas. For the others, at ratio 2 and a canvas top of 30, device row 100 becomes
        // widget row 50 + 30 = 80.
        if (rc.isNull())
            return rc;
        return QRectF(QPointF(rc.topLeft()) / ratio + canvas.topLeft(), QPointF(rc.bottomRight()) / ratio + canvas.topLeft())
            .toRect();
    };
    // DrawTrend has just rebuilt these in device pixels, so they are converted exactly once for
    // each rendering.
    for (QRect& bar : m_spanBars)
        bar = toWidget(bar);
    m_screenPlot = toWidget(m_screenPlot);
    m_bCacheValid = true;
}

int CTrendPane::ScreenX(const CTimeEx& t) const
{
    if (!m_graph.HasData() || m_screenPlot.isEmpty())
        return -1;
    const double w = m_graph.WindowSeconds();
    const double s = static_cast<double>(CTimeGraph::TimeToSeconds(t)) - m_graph.m_nFromSec;
    // Six hours into a window of one day, on a plot 600 pixels wide, give 21600 / 86400 * 600 =
    // 150 pixels from the left. Times outside the window are not limited to the plot.
    return m_screenPlot.left() + static_cast<int>(std::lround(s / w * m_screenPlot.width()));
}

void CTrendPane::paintEvent(QPaintEvent*)
{
    const QRect canvas = CanvasRect();
    // The size is compared as well, so a canvas that changed without Invalidate still gets a
    // fitting picture.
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
    // CanvasRect reads the actual heights of the boxes and the bar, so both are placed before the
    // next rendering.
    m_chooser->setGeometry(0, 0, width(), chooserHeight);
    const int barHeight = m_bar->sizeHint().height();
    m_bar->setGeometry(0, height() - barHeight, width(), barHeight);
    Invalidate();
}

// The window keeps its start where it can.
void CTrendPane::ZoomCalendar(double factor, int times)
{
    if (!m_graph.HasData())
        return;
    // Each step scales the position the last one left, and the zoom is applied once at the end.
    for (int i = 0; i < times; ++i)
        m_graph.m_nZoomPos = m_graph.ZoomPosScaledBy(factor);
    m_graph.ApplyZoom();
    UpdateBar();
    // UpdateBar blocks the bar's signals, so Scrolled does not run and the graph has to be told
    // the bar's position here.
    m_graph.FollowScrollBar(m_bar->value());
    Invalidate();
}

QString CTrendPane::ReadoutAt(int x) const
{
    if (!m_graph.HasData() || m_screenPlot.width() <= 0 || x < m_screenPlot.left() || x > m_screenPlot.right())
        return {};
    // The reverse of ScreenX: pixel 150 of 600 in a one-day window lies 21600 seconds after its
    // start. DayAt gives -1 where no day has values, and Readout makes that an empty text.
    const double seconds = m_graph.m_nFromSec + static_cast<double>(x - m_screenPlot.left()) * m_graph.WindowSeconds() /
                                                    m_screenPlot.width();
    return QString::fromStdString(m_data.Readout(m_data.DayAt(static_cast<int64_t>(seconds)), m_channels));
}

void CTrendPane::ReadoutChanged(const QString& text)
{
    emit StatusText(text);
}

// A bar is thin: the pointer may miss it by a few pixels up or down.
int CTrendPane::RecordingAt(const QPoint& at)
{
    // After a change of place the old bars would stand for other recordings, so the picture is
    // brought up to date before the search.
    if (!m_bCacheValid)
        RenderCache();
    for (std::size_t i = 0; i < m_spanBars.size() && i < m_data.Recordings().size(); ++i) {
        // Where widened bars overlap, the recording that comes first in the list is taken.
        if (m_spanBars[i].adjusted(0, -4, 1, 4).contains(at))
            return static_cast<int>(i);
    }
    return -1;
}

void CTrendPane::RecordingClicked(int recording)
{
    // The recording is passed on by customer, name and start time, not by its index, which has
    // meaning only within the loaded data.
    emit RecordingChosen(QString::fromStdString(m_data.Customer()), QString::fromStdString(m_data.Name()),
                         m_data.Recordings()[static_cast<std::size_t>(recording)].start);
}
