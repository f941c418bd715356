#pragma once
#include "CxDC.h"

#include <QLine>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <optional>
#include <vector>

class QPainter;

// Draws on whatever the painter paints on: a widget, a QImage, a QPrinter or
// a QPdfWriter page, at that device's resolution in physical pixels. The
// painter's transform is set to undo the device-pixel ratio for the life of
// the context (coordinates are mapped by CxDC) and its state is restored
// afterwards. Pen, brush and font reach the painter only when they change,
// so while the context lives, draw on the painter only through it.
//
// Marks (CxDC::Marks) are stamped from CxMarkStamps on screens and images,
// where they are many and small; printers and PDF writers get vector shapes.
class CxPainterDC : public CxDC {
public:
    enum class MarkDrawing { Stamps, Vectors };

    explicit CxPainterDC(QPainter& painter);
    CxPainterDC(QPainter& painter, MarkDrawing marks);
    ~CxPainterDC() override;

protected:
    QPaintDevice& MeasureDevice() override;
    void DoLine(CxPoint from, CxPoint to) override;
    void DoLines(std::span<const CxSegment> segments) override;
    void DoPolyline(std::span<const CxPoint> points) override;
    void DoPolylineF(std::span<const CxPointF> points) override;
    void DoEllipse(const CxRect& rc) override;
    void DoRectangle(const CxRect& rc) override;
    void DoFillRect(const CxRect& rc, const CxBrush& brush) override;
    void DoFillRects(std::span<const CxRect> rects, const CxBrush& brush) override;
    void DoText(const CxTextRun& run) override;
    void DoClipChanged() override;
    void DoMarks(CxMarkShape shape, int half, std::span<const CxPoint> centres) override;

private:
    // What the painter's pen was made from.
    struct PainterPen {
        CxPenStyle style = CxPenStyle::Solid;
        int deviceWidth = 0;
        QColor colour;
        friend bool operator==(const PainterPen&, const PainterPen&) = default;
    };

    QPen DevicePen(const CxPen& pen) const;
    void UsePenAndBrush();
    void UsePen(const CxPen& pen);
    void UseBrush(const CxBrush& brush);
    void UseFont(const CxDeviceFont& font);

    QPainter& m_painter;
    MarkDrawing m_marks;
    std::optional<PainterPen> m_painterPen;
    std::optional<CxBrush> m_painterBrush;
    int m_painterFontId = 0;
    // Reused between batches, so a paint allocates them once.
    std::vector<QLine> m_lines;
    std::vector<QPoint> m_points;
    std::vector<QPointF> m_pointsF;
    std::vector<QRect> m_rects;
};
