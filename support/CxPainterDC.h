#pragma once
#include "CxDC.h"

class QPainter;

// Draws on whatever the painter paints on: a widget, a QImage, a QPrinter or
// a QPdfWriter page, at that device's resolution. The painter's transform is
// reset for the life of the context (coordinates are mapped by CxDC) and its
// state is restored afterwards.
class CxPainterDC : public CxDC {
public:
    explicit CxPainterDC(QPainter& painter);
    ~CxPainterDC() override;

protected:
    QPaintDevice& MeasureDevice() override;
    void DoLine(CxPoint from, CxPoint to) override;
    void DoPolyline(const std::vector<CxPoint>& points) override;
    void DoEllipse(const CxRect& rc) override;
    void DoRectangle(const CxRect& rc) override;
    void DoFillRect(const CxRect& rc, const CxBrush& brush) override;
    void DoText(const CxTextRun& run) override;
    void DoClipChanged() override;

private:
    void UsePenAndBrush();

    QPainter& m_painter;
};
