/*
 * Shows a measurement as a time graph above a time bar and a zoom bar. Bar actions, wheel steps
 * and keys all reach OnHScroll, which moves a bar, adapts the window in m_graph and marks the
 * cached image stale. The next paint renders that image through DrawInMargins, the path OnDraw
 * also takes for paper, and tells m_input where the plot landed. Document hints enter through
 * OnUpdate: showing a measurement reloads the range and resets both bars, while a range hint only
 * redraws the graph.
 */
#include "graphs/CGraphPane.h"

#include "graphs/CGraphHeader.h"

#include "settings/ColorRef.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/CxPainterDC.h"
#include "support/XGDI.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kPGothic = "ＭＳ Ｐゴシック";
// Page margins around the plot: left, top (the header), right, bottom (the
// two rows of time labels), in 0.1 mm.
constexpr int kMarginLeft = 160;
// CGraphHeader starts the title 320 units above the plot, so a top margin below that would push it
// off the page.
constexpr int kMarginTop = 340;
constexpr int kMarginRight = 160;
constexpr int kMarginBottom = 160;

const QFont& ZoomLabelFont(const QWidget* window)
{
    static const QFont font = [window] {
        QFont f;
        XGDI::CreateWindowFont(kPGothic, window, f, 100, false);
        return f;
    }();
    return font;
}

} // namespace

CGraphPane::CGraphPane(CKVZViewDoc& doc, std::uint32_t rangeHint, QWidget* parent)
    : CDataPane(doc, parent), m_rangeHint(rangeHint), m_layout(this)
{
    // Without tracking, moves would arrive only while a button is held and the hairline would not
    // follow the pointer.
    setMouseTracking(true);
    // Comes before CreateControls(), which computes the first positions from the pane's size. At
    // 640 wide the time bar takes 427 pixels, the label starts at 428 and the zoom bar fills 479
    // to the right edge.
    resize(640, 480);
    CreateControls();
}

void CGraphPane::CreateControls()
{
    const int r = width();
    const int b = height();
    const int w3 = r - r / 3;
    m_sbTime = new QScrollBar(Qt::Horizontal, this);
    m_sbTime->setObjectName(QString::number(kTimeBar));
    m_sbTime->setGeometry(0, b - kBarHeight, w3, kBarHeight);
    m_stZoom = new QLabel(QStringLiteral("倍率："), this);
    m_stZoom->setObjectName(QString::number(kZoomLabel));
    m_stZoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stZoom->setGeometry(w3 + 1, b - 14, 50, 14);
    m_stZoom->setFont(ZoomLabelFont(this));
    m_sbZoom = new QScrollBar(Qt::Horizontal, this);
    m_sbZoom->setObjectName(QString::number(kZoomBar));
    m_sbZoom->setGeometry(w3 + 52, b - kBarHeight, r - w3 - 52, kBarHeight);
    for (QScrollBar* bar : {m_sbTime, m_sbZoom}) {
        // The bars take no focus, so a click on one does not draw the keys away from the pane.
        bar->setFocusPolicy(Qt::NoFocus);
        SetBarRange(bar, 1, 10, 1);
        bar->setValue(1);
        // actionTriggered comes from user actions, not from setValue(), so the bar moves made in
        // the scroll methods do not call back into here.
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnBarAction(bar, action); });
    }
    using namespace OneMove;
    m_layout.AddControl(m_sbTime, TopKeepsDistanceToBottom | BottomKeepsDistanceToBottom | RightKeepsProportion);
    m_layout.AddControl(m_stZoom, ReferenceOnly, m_sbTime, Top | Right, Top | Bottom | Left | Right);
    m_layout.AddControl(m_sbZoom, ReferenceOnly, m_stZoom, Top | Right, Top | Bottom | Left | Right);
    m_layout.MeasureAll();
}

void CGraphPane::SetBarRange(QScrollBar* bar, int minimum, int maximum, int pageStep)
{
    // A maximum below the minimum collapses to a single position: 1 and 0 become 1 to 1.
    bar->setRange(minimum, std::max(minimum, maximum));
    bar->setSingleStep(1);
    bar->setPageStep(pageStep);
}

void CGraphPane::OnUpdate(IKVZView*, std::uint32_t hint, void* object)
{
    const std::uint32_t action = KVZHint::Action(hint);
    if (action == KVZHint::kShow) {
        Reload();
    } else if (action == m_rangeHint) {
        // The hint to react to was given to the constructor, so a pane ignores range hints meant
        // for another kind of graph. The time window and the bars stay as they are.
        m_graph.m_nRange = static_cast<int>(KVZHint::Value(hint));
        InvalidateGraph();
    } else if (action == KVZHint::kPrintRect) {
        // Without an object the previous print rectangle stays.
        if (object)
            m_rcPrint = *static_cast<const CxRect*>(object);
    } else if (action == KVZHint::kRefresh) {
        InvalidateAll();
    }
}

void CGraphPane::Reload()
{
    LoadTimeRange();
    // Takes the zoom steps and the scroll maximum from m_graph, so the time range has to be loaded
    // first.
    ResetBars();
    OnShowMeasure();
    m_input.Reset();
    InvalidateAll();
    // The pointer may be resting over the plot, and its readout would otherwise still describe the
    // previous measurement.
    m_input.WindowChanged();
}

void CGraphPane::ResetBars()
{
    // The page steps, a tenth here and a twentieth for the time bar, are repeated in ScrollZoomBar
    // and ScrollTimeBar; change them together.
    SetBarRange(m_sbZoom, 1, m_graph.m_nZoomSteps, m_graph.m_nZoomSteps / 10);
    m_sbZoom->setValue(1);
    SetBarRange(m_sbTime, 0, m_graph.m_nScrollMax, m_graph.m_nScrollMax / 20);
    m_sbTime->setValue(0);
}

void CGraphPane::InvalidateGraph()
{
    m_bCacheValid = false;
    // Leaves out the strip with the bars, which a change of the window does not affect.
    update(0, 0, width(), std::max(0, height() - kBarHeight));
}

void CGraphPane::InvalidateAll()
{
    m_bCacheValid = false;
    update();
}

void CGraphPane::PostNotice(const QString& text)
{
    // Queued, so the signal goes out from the event loop and not in the middle of the caller's
    // work; a call still pending when the pane is destroyed is dropped.
    QMetaObject::invokeMethod(this, [this, text] { emit Notice(text); }, Qt::QueuedConnection);
}

void CGraphPane::OnBarAction(QScrollBar* bar, int action)
{
    // During this signal the slider position is already the new one but value() is still the old.
    // A step from 5 is therefore computed as 5 + 1 in RequestedPosition, while a drag has to pass
    // sliderPosition().
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        OnHScroll(kLineLeft, 0, bar);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        OnHScroll(kLineRight, 0, bar);
        break;
    case QAbstractSlider::SliderPageStepSub:
        OnHScroll(kPageLeft, 0, bar);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        OnHScroll(kPageRight, 0, bar);
        break;
    case QAbstractSlider::SliderToMinimum:
        OnHScroll(kThumbPosition, bar->minimum(), bar);
        break;
    case QAbstractSlider::SliderToMaximum:
        OnHScroll(kThumbPosition, bar->maximum(), bar);
        break;
    case QAbstractSlider::SliderMove:
        OnHScroll(kThumbTrack, bar->sliderPosition(), bar);
        break;
    default:
        break;
    }
    // The bar applies its own step after this signal; pinning its slider to
    // the value OnHScroll left makes that step land where we put it.
    bar->setValue(bar->value());
}

void CGraphPane::OnHScroll(int code, int pos, QScrollBar* bar)
{
    if (!m_graph.HasData())
        return;
    if (bar == m_sbTime)
        ScrollTimeBar(code, pos);
    else if (bar == m_sbZoom)
        ScrollZoomBar(code, pos);
    InvalidateGraph();
    m_input.WindowChanged();
}

namespace {

// The position a scroll code asks for, from the bar's present one.
bool RequestedPosition(int code, int pos, int current, int pageStep, int& requested)
{
    switch (code) {
    case CGraphPane::kLineLeft:
        requested = current - 1;
        return true;
    case CGraphPane::kLineRight:
        requested = current + 1;
        return true;
    case CGraphPane::kPageLeft:
        requested = current - pageStep;
        return true;
    case CGraphPane::kPageRight:
        requested = current + pageStep;
        return true;
    case CGraphPane::kThumbPosition:
    case CGraphPane::kThumbTrack:
        requested = pos;
        return true;
    default:
        return false;
    }
}

} // namespace

void CGraphPane::ScrollTimeBar(int code, int pos)
{
    int requested = 0;
    if (!RequestedPosition(code, pos, m_sbTime->value(), m_graph.m_nScrollMax / 20, requested))
        return;
    // setValue() clamps to the bar's range, so the graph gets the value read back, not the
    // request: a step left from 0 asks for -1 and stays at 0.
    m_sbTime->setValue(requested);
    m_graph.ScrollTo(m_sbTime->value());
}

void CGraphPane::ScrollZoomBar(int code, int pos)
{
    int requested = 0;
    if (RequestedPosition(code, pos, m_sbZoom->value(), m_graph.m_nZoomSteps / 10, requested)) {
        m_sbZoom->setValue(requested);
        m_graph.m_nZoomPos = m_sbZoom->value();
        m_graph.ApplyZoom();
    }
    // Zooming changes how far the window can scroll. The range is renewed before the value, since
    // the old maximum could clamp the new position; the graph then follows the position the bar
    // really took.
    SetBarRange(m_sbTime, 0, m_graph.m_nScrollMax, m_graph.m_nScrollMax / 20);
    m_sbTime->setValue(m_graph.StartScrollPos());
    m_graph.FollowScrollBar(m_sbTime->value());
}

void CGraphPane::ZoomBarTo(int pos)
{
    // Sent as a thumb position so that it takes the full path of a user's move: clamping, graph,
    // redraw and readout.
    OnHScroll(kThumbPosition, pos, m_sbZoom);
}

void CGraphPane::TimeBarTo(int pos)
{
    OnHScroll(kThumbPosition, pos, m_sbTime);
}

int CGraphPane::TimeBarPosition() const
{
    return m_sbTime->value();
}

int CGraphPane::TimeBarMaximum() const
{
    return m_sbTime->maximum();
}

void CGraphPane::DrawGraph(CxDC& dc, int L, int T, int R, int B)
{
    m_graph.DrawGraph(dc, CxRect{L, T, R, B}, [this] { DrawHeader(); }, [this] { DrawData(); });
}

CxRect CGraphPane::PlotOnPage(const CxRect& rc)
{
    // y grows upward, so the top margin is subtracted and the bottom one added. A page of 0, 0,
    // 2100, -2970 leaves a plot of 160, -340, 1940, -2810.
    return {rc.left + kMarginLeft, rc.top - kMarginTop, rc.right - kMarginRight, rc.bottom + kMarginBottom};
}

void CGraphPane::DrawInMargins(CxDC& dc, CxRect rc)
{
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    const CxRect plot = PlotOnPage(rc);
    DrawGraph(dc, plot.left, plot.top, plot.right, plot.bottom);
}

void CGraphPane::OnDraw(CxDC& dc)
{
    dc.SetMapMode(CxMapMode::LoMetric);
    // LegendFont() reads this flag while the graph is drawn; it is cleared afterwards so that the
    // screen returns to the smaller legend.
    m_bPaperFonts = true;
    DrawInMargins(dc, m_rcPrint);
    m_bPaperFonts = false;
}

void CGraphPane::DrawOnImage(QImage& image)
{
    QPainter painter(&image);
    CxPainterDC dc(painter);
    dc.SetMapMode(CxMapMode::LoMetric);
    // The whole image, converted from pixels to 0.1 mm, serves as the page.
    DrawInMargins(dc, dc.DPtoLP(QRect(QPoint(0, 0), image.size())));
}

void CGraphPane::RenderCache()
{
    const qreal ratio = devicePixelRatioF();
    // Allocated in physical pixels: 640 x 480 at a ratio of 1.5 becomes 960 x 720, which keeps
    // text sharp on scaled screens.
    m_cache = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_cache.setDevicePixelRatio(ratio);
    // Gives the image the widget's resolution, 3780 dots per metre at 96 dpi, so that millimetres
    // come out the same as in the pixel conversion below.
    m_cache.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    m_cache.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    m_cache.fill(Qt::white);
    DrawOnImage(m_cache);
    // Clears the old placement first, so that without data no hairline or readout is offered.
    m_input.SetScreenPlot({}, 0, {});
    if (m_graph.HasData()) {
        const CxRect& plot = m_graph.m_rcPlot;
        // An inch is 254 units of 0.1 mm. At 96 dpi a unit is about 0.378 pixels, so a left edge
        // at 160 falls on pixel 60; y is negated because pixels count downward.
        const double pixelsPerUnit = logicalDpiX() / 254.0;
        const QRect device(QPoint(static_cast<int>(std::lround(plot.left * pixelsPerUnit)),
                                  static_cast<int>(std::lround(-plot.top * pixelsPerUnit))),
                           QPoint(static_cast<int>(std::lround(plot.right * pixelsPerUnit)),
                                  static_cast<int>(std::lround(-plot.bottom * pixelsPerUnit))));
        m_input.SetScreenPlot(device, 1.0 / pixelsPerUnit, plot);
    }
    m_bCacheValid = true;
}

void CGraphPane::paintEvent(QPaintEvent*)
{
    // Sizes are compared in device-independent pixels, since the image itself is larger on a
    // scaled screen.
    if (!m_bCacheValid || m_cache.deviceIndependentSize().toSize() != size())
        RenderCache();
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
    // Drawn over the cached image and never into it, so a pointer move needs no new rendering of
    // the graph.
    m_input.DrawHairline(painter);
}

void CGraphPane::resizeEvent(QResizeEvent* event)
{
    CDataPane::resizeEvent(event);
    m_layout.ApplyAll();
    // Stretches the zoom bar to the pane's edge after the layout has placed it; QRect's right edge
    // is inclusive, hence width() - 1. The test covers a resize before the bar exists.
    if (m_sbZoom) {
        QRect rc = m_sbZoom->geometry();
        rc.setRight(width() - 1);
        m_sbZoom->setGeometry(rc);
    }
    InvalidateAll();
}

CxLogFont CGraphPane::LegendFont() const
{
    return CGraphHeader::LegendFont(DC(), m_bPaperFonts);
}

QColor CGraphPane::LineColour(int ch) const
{
    return ColorFromRef(GetDocument().m_crLine[ch]);
}

QColor CGraphPane::MarkColour(int ch) const
{
    return ColorFromRef(GetDocument().m_crMark[ch]);
}

QString CGraphPane::TimeText(const CTimeEx& t)
{
    return QString::fromStdString(t.Format("%Y/%m/%d %H:%M:%S"));
}
