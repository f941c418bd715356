#pragma once
#include <QPainter>
#include <memory>

#include "CxPainterDC.h"

class QPagedPaintDevice;
class QPaintDevice;

// Pages of a printer or PDF writer drawn through a CxDC in 0.1 mm units with
// y upward, at the device's own resolution; text stays text. The origin is
// the top-left corner of the printable area.
class CxPageDC {
public:
    // Starts painting on the device; IsOpen() says whether it could.
    explicit CxPageDC(QPagedPaintDevice& device);
    ~CxPageDC();
    CxPageDC(const CxPageDC&) = delete;
    CxPageDC& operator=(const CxPageDC&) = delete;

    // The printable area of a device in logical units, (0, 0, width,
    // -height); the device need not be open.
    static CxRect PageRectOf(const QPaintDevice& device);

    bool IsOpen() const { return m_dc != nullptr; }
    CxDC& Dc() { return *m_dc; }
    // The printable area in logical units: (0, 0, width, -height).
    CxRect PageRect() const { return m_page; }
    // Ends the current page and starts the next; false when the device refuses.
    bool NewPage();
    // Ends the document (the destructor does it too); false when the device
    // reports a failure.
    bool End();

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    std::unique_ptr<CxPainterDC> m_dc;
    CxRect m_page;
};
