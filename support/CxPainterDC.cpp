#include "CxPainterDC.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace {

QPaintDevice& DeviceOf(QPainter& painter)
{
    return *painter.device();
}

} // namespace

CxPainterDC::CxPainterDC(QPainter& painter)
    : CxDC(DeviceOf(painter).logicalDpiX(), DeviceOf(painter).logicalDpiY()), m_painter(painter)
{
    m_painter.save();
    m_painter.resetTransform();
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

void CxPainterDC::UsePenAndBrush()
{
    const CxPen& pen = GetPen();
    if (pen.style == CxPenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
    } else {
        const int width = std::max(1, static_cast<int>(std::lround(pen.width * std::abs(ScaleX()))));
        QPen qpen(pen.colour, width, pen.style == CxPenStyle::Dot ? Qt::DotLine : Qt::SolidLine,
                  width > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
        m_painter.setPen(qpen);
    }
    const CxBrush& brush = GetBrush();
    m_painter.setBrush(brush.null ? QBrush(Qt::NoBrush) : QBrush(brush.colour));
}

void CxPainterDC::DoLine(CxPoint from, CxPoint to)
{
    UsePenAndBrush();
    m_painter.drawLine(LPtoDP(from), LPtoDP(to));
}

void CxPainterDC::DoPolyline(const std::vector<CxPoint>& points)
{
    UsePenAndBrush();
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const CxPoint& pt : points)
        polygon << LPtoDP(pt);
    m_painter.drawPolyline(polygon);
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

void CxPainterDC::DoText(const CxTextRun& run)
{
    m_painter.save();
    if (run.clip)
        m_painter.setClipRect(LPtoDP(*run.clip), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const QFont font = DeviceFont(GetFont());
    const QFontMetricsF fm(font, &MeasureDevice());
    m_painter.setFont(font);
    m_painter.setPen(GetTextColor());
    const double lineHeight = run.lineHeight * std::abs(ScaleY());
    for (const CxTextLine& line : run.lines) {
        const QPointF topLeft = LPtoDPF(line.x, line.y);
        if (GetBkMode() == CxBkMode::Opaque)
            m_painter.fillRect(QRectF(topLeft, QSizeF(line.width * std::abs(ScaleX()), lineHeight)), GetBkColor());
        m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), QString::fromStdString(line.text));
    }
    m_painter.restore();
}

void CxPainterDC::DoClipChanged()
{
    if (const auto& clip = GetDeviceClipRect())
        m_painter.setClipRect(*clip);
    else
        m_painter.setClipping(false);
}
