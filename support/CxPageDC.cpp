/*
 * Opens a painter on the device, wraps it in a CxPainterDC set to 0.1 mm units, and closes the two
 * in reverse order.
 */
#include "CxPageDC.h"

#include <QPagedPaintDevice>
#include <cmath>

namespace {

int TenthsOfMm(int pixels, int dpi)
{
    return static_cast<int>(std::lround(pixels * 254.0 / dpi));
}

} // namespace

CxPageDC::CxPageDC(QPagedPaintDevice& device) : m_device(device)
{
    if (!m_painter.begin(&device))
        return;
    m_dc = std::make_unique<CxPainterDC>(m_painter);
    m_dc->SetMapMode(CxMapMode::LoMetric);
    m_page = PageRectOf(device);
}

CxRect CxPageDC::PageRectOf(const QPaintDevice& device)
{
    return {0, 0, TenthsOfMm(device.width(), device.logicalDpiX()), -TenthsOfMm(device.height(), device.logicalDpiY())};
}

CxPageDC::~CxPageDC()
{
    End();
}

bool CxPageDC::NewPage()
{
    return m_device.newPage();
}

bool CxPageDC::End()
{
    // The context goes first because its destructor restores the painter's state, which needs a
    // painter that is still active.
    m_dc.reset();
    return !m_painter.isActive() || m_painter.end();
}
