/*
 * Turns the logical primitives of CxDC into QPainter calls in physical pixels. Lines, shapes and
 * text first bring the painter's pen, brush or font up to date through the Use methods, which
 * remember what they last set, and then map their coordinates and draw. Batches are collected in
 * member vectors and sent in one call. Marks are either stamped as images or left to the base
 * class. A text run may narrow the painter's clip, and the context's own clip is put back
 * afterwards.
 */
#include "CxPainterDC.h"

#include "CxMarkStamps.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

QPaintDevice& DeviceOf(QPainter& painter)
{
    return *painter.device();
}

double PixelRatioOf(QPainter& painter)
{
    return DeviceOf(painter).devicePixelRatioF();
}

// Pages are vectors: stamps would turn each mark into a picture.
CxPainterDC::MarkDrawing MarkDrawingFor(QPainter& painter)
{
    const int type = DeviceOf(painter).devType();
    const bool raster = type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget;
    return raster ? CxPainterDC::MarkDrawing::Stamps : CxPainterDC::MarkDrawing::Vectors;
}

} // namespace

CxPainterDC::CxPainterDC(QPainter& painter) : CxPainterDC(painter, MarkDrawingFor(painter)) {}

// The painter must already be active, since its device is read here. The resolution passed on is
// physical: 96 dpi at a ratio of 1.5 becomes 144.
CxPainterDC::CxPainterDC(QPainter& painter, MarkDrawing marks)
    : CxDC(DeviceOf(painter).logicalDpiX() * PixelRatioOf(painter), DeviceOf(painter).logicalDpiY() * PixelRatioOf(painter),
           PixelRatioOf(painter)),
      m_painter(painter), m_marks(marks)
{
    m_painter.save();
    const double ratio = DevicePixelRatio();
    // At a ratio of 2 this scales by 0.5, which cancels Qt's own scaling, so one painter unit is
    // one physical pixel.
    m_painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    m_painter.setClipping(false);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

CxPainterDC::~CxPainterDC()
{
    m_painter.restore();
}

QPaintDevice& CxPainterDC::MeasureDevice()
{
    return DeviceOf(m_painter);
}

QPen CxPainterDC::DevicePen(const CxPen& pen) const
{
    // A width that rounds to 0 is raised to one pixel. At 2.36 pixels per unit a pen 3 wide comes
    // to 7.08 and is drawn 7 wide.
    const int width = std::max(1, static_cast<int>(std::lround(pen.width * DevicePixelsPerUnitX())));
    Qt::PenStyle style = Qt::SolidLine;
    switch (pen.style) {
    case CxPenStyle::Null: return QPen(Qt::NoPen);
    case CxPenStyle::Dot: style = Qt::DotLine; break;
    case CxPenStyle::Dash: style = Qt::DashLine; break;
    case CxPenStyle::DashDot: style = Qt::DashDotLine; break;
    case CxPenStyle::DashDotDot: style = Qt::DashDotDotLine; break;
    case CxPenStyle::Solid: break;
    }
    return QPen(pen.colour, width, style, width > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
}

void CxPainterDC::UsePen(const CxPen& pen)
{
    const int width = std::max(1, static_cast<int>(std::lround(pen.width * DevicePixelsPerUnitX())));
    // The comparison uses the device width, so a changed mapping leads to a new pen even when the
    // logical pen is the same. The width must be computed exactly as in DevicePen.
    const PainterPen wanted{pen.style, width, pen.colour};
    if (m_painterPen == wanted)
        return;
    m_painter.setPen(DevicePen(pen));
    m_painterPen = wanted;
}

void CxPainterDC::UseBrush(const CxBrush& brush)
{
    if (m_painterBrush == brush)
        return;
    m_painter.setBrush(brush.null ? QBrush(Qt::NoBrush) : QBrush(brush.colour));
    m_painterBrush = brush;
}

void CxPainterDC::UsePenAndBrush()
{
    UsePen(GetPen());
    UseBrush(GetBrush());
}

void CxPainterDC::UseFont(const CxDeviceFont& font)
{
    // Fonts are told apart by id alone; 0 means that none has been set yet.
    if (m_painterFontId == font.id)
        return;
    m_painter.setFont(font.font);
    m_painterFontId = font.id;
}

void CxPainterDC::DoLine(CxPoint from, CxPoint to)
{
    UsePenAndBrush();
    m_painter.drawLine(LPtoDP(from), LPtoDP(to));
}

void CxPainterDC::DoLines(std::span<const CxSegment> segments)
{
    UsePenAndBrush();
    m_lines.clear();
    for (const CxSegment& segment : segments)
        m_lines.emplace_back(LPtoDP(segment.from), LPtoDP(segment.to));
    m_painter.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
}

void CxPainterDC::DoPolyline(std::span<const CxPoint> points)
{
    UsePenAndBrush();
    m_points.clear();
    for (const CxPoint& pt : points)
        m_points.push_back(LPtoDP(pt));
    m_painter.drawPolyline(m_points.data(), static_cast<int>(m_points.size()));
}

void CxPainterDC::DoPolylineF(std::span<const CxPointF> points)
{
    UsePenAndBrush();
    m_pointsF.clear();
    for (const CxPointF& pt : points)
        m_pointsF.push_back(LPtoDPF(pt.x, pt.y));
    m_painter.drawPolyline(m_pointsF.data(), static_cast<int>(m_pointsF.size()));
}

void CxPainterDC::DoEllipse(const CxRect& rc)
{
    UsePenAndBrush();
    m_painter.drawEllipse(LPtoDP(rc));
}

void CxPainterDC::DoRectangle(const CxRect& rc)
{
    UsePenAndBrush();
    m_painter.drawRect(LPtoDP(rc));
}

void CxPainterDC::DoFillRect(const CxRect& rc, const CxBrush& brush)
{
    m_painter.fillRect(LPtoDP(rc), brush.colour);
}

void CxPainterDC::DoFillRects(std::span<const CxRect> rects, const CxBrush& brush)
{
    // drawRects would outline each rectangle with the current pen, so a null pen is set. Going
    // through UsePen keeps the remembered pen right, and the next line drawn sets its own again.
    UsePen(CxPen{CxPenStyle::Null, 0, Qt::black});
    UseBrush(brush);
    m_rects.clear();
    for (const CxRect& rc : rects)
        m_rects.push_back(LPtoDP(rc));
    m_painter.drawRects(m_rects.data(), static_cast<int>(m_rects.size()));
}

void CxPainterDC::DoMarks(CxMarkShape shape, int half, std::span<const CxPoint> centres)
{
    // Stamps are keyed without a pen style, so dotted, dashed and null pens go through the base
    // class even on a screen.
    if (m_marks == MarkDrawing::Vectors || GetPen().style != CxPenStyle::Solid) {
        CxDC::DoMarks(shape, half, centres);
        return;
    }
    const QPen pen = DevicePen(GetPen());
    const QBrush brush = GetBrush().null ? QBrush(Qt::NoBrush) : QBrush(GetBrush().colour);
    CxMarkStamps::Shape device;
    device.kind = shape;
    QPoint topLeft;
    for (const CxPoint& c : centres) {
        if (shape == CxMarkShape::Circle) {
            // The top edge has the larger y: centre (100, -200) with half 10 gives (90, -190, 110,
            // -210).
            device.box = LPtoDP(CxRect{c.x - half, c.y + half, c.x + half, c.y - half});
        } else {
            const auto points = TrianglePoints(c, half);
            device.corners = {LPtoDP(points[0]), LPtoDP(points[1]), LPtoDP(points[2])};
        }
        // The stamp is drawn before the next call, which may empty the map that owns it.
        const QImage& stamp = CxMarkStamps::Stamp(device, pen, brush, topLeft);
        m_painter.drawImage(topLeft, stamp);
    }
}

void CxPainterDC::DoText(const CxTextRun& run)
{
    const CxDeviceFont& font = SelectedDeviceFont();
    UseFont(font);
    UsePen(CxPen{CxPenStyle::Solid, 0, GetTextColor()});
    if (run.clip) {
        const QRect own = LPtoDP(*run.clip);
        const auto clip = GetDeviceClipRect();
        // setClipRect replaces the painter's clip, so the run's rectangle is intersected with the
        // context's clip to stay inside it.
        m_painter.setClipRect(clip ? own.intersected(*clip) : own);
    }
    const double ascent = font.metrics.ascent();
    const double lineHeight = run.lineHeight * std::abs(ScaleY());
    for (const CxTextLine& line : run.lines) {
        const QPointF topLeft = LPtoDPF(line.x, line.y);
        if (GetBkMode() == CxBkMode::Opaque)
            m_painter.fillRect(QRectF(topLeft, QSizeF(line.width * std::abs(ScaleX()), lineHeight)), GetBkColor());
        // drawText takes the baseline, not the top: a line with its top at 100 and an ascent of 12
        // is drawn at 112.
        m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + ascent), QString::fromStdString(line.text));
    }
    if (run.clip)
        DoClipChanged();
}

void CxPainterDC::DoClipChanged()
{
    if (const auto clip = GetDeviceClipRect())
        m_painter.setClipRect(*clip);
    else
        m_painter.setClipping(false);
}
