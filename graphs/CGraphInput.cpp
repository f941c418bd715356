/*
 * Turns the pointer, wheel and key events of a widget into bar positions on the target, and keeps
 * a hairline and a readout under the pointer. Events arrive through an event filter; wheel and key
 * steps end in ZoomBarTo or TimeBarTo, and the changed window is then read back from the target's
 * graph. Conversion from pixels to time combines the placement last given to SetScreenPlot with
 * the graph's present window, so nothing counts as over the plot until a placement is set.
 */
#include "graphs/CGraphInput.h"

#include "graphs/CTimeGraph.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

CGraphInput::CGraphInput(QWidget& widget, IGraphInputTarget& target) : m_widget(widget), m_target(target)
{
    m_widget.installEventFilter(this);
}

void CGraphInput::SetScreenPlot(const QRect& device, double unitsPerPixel, const CxRect& logical)
{
    m_device = device;
    m_dUnitsPerPixel = unitsPerPixel;
    m_logical = logical;
}

void CGraphInput::Reset()
{
    m_zoomNotches.Reset();
    m_panNotches.Reset();
    m_anchor = {};
}

bool CGraphInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_widget)
        return false;
    switch (event->type()) {
    // A true result keeps the event from the widget's own handlers; pointer moves and leaving
    // return false, so the widget still receives them.
    case QEvent::Wheel:
        return OnWheel(static_cast<QWheelEvent&>(*event));
    case QEvent::KeyPress:
        return OnKey(static_cast<QKeyEvent&>(*event));
    case QEvent::MouseMove:
        FollowPointer(static_cast<QMouseEvent&>(*event).position());
        return false;
    case QEvent::Leave:
        MoveCursor(-1);
        return false;
    default:
        return false;
    }
}

// The window as it is now (a wheel may have moved it since the last paint)
// over the plot as the screen last placed it.
double CGraphInput::SecondsPerPixel() const
{
    const int width = m_logical.Width();
    // Units per pixel times seconds per unit: at 2.5 units per pixel, a 3600 s window over 1800
    // units gives 5 s per pixel.
    return width > 0 ? m_dUnitsPerPixel * m_target.Graph().WindowSeconds() / width : 0.0;
}

double CGraphInput::SecondsAtPixel(double x) const
{
    const double logicalX = x * m_dUnitsPerPixel;
    // Divides by the units per pixel, so callers first check that SecondsPerPixel() is positive,
    // which a zero scale cannot pass.
    return CTimeGraph::TimeToSeconds(m_target.Graph().m_tmFrom) +
           (logicalX - m_logical.left) * SecondsPerPixel() / m_dUnitsPerPixel;
}

bool CGraphInput::OverPlot(double x) const
{
    return m_target.Graph().HasData() && SecondsPerPixel() > 0 && x > m_device.left() && x < m_device.right();
}

void CGraphInput::FollowPointer(const QPointF& pt)
{
    const bool inside = OverPlot(pt.x()) && pt.y() > m_device.top() && pt.y() < m_device.bottom();
    MoveCursor(inside ? static_cast<int>(pt.x()) : -1);
}

void CGraphInput::MoveCursor(int x)
{
    const int previous = std::exchange(m_nCursorX, x);
    if (previous != x) {
        // Only the old and the new hairline columns are repainted; -1 stands for no column.
        for (const int column : {previous, x}) {
            if (column >= 0)
                m_widget.update(column, m_device.top(), 1, m_device.height() + 1);
        }
    }
    if (x < 0) {
        // The empty readout is sent once, on leaving the plot, not for every move outside it.
        if (previous >= 0)
            m_target.ShowReadout(QString());
        return;
    }
    if (previous != x)
        WindowChanged();
}

void CGraphInput::WindowChanged()
{
    // Tested again because the data or the plot may have changed while the pointer stood still.
    if (m_nCursorX >= 0 && OverPlot(m_nCursorX))
        m_target.ShowReadout(m_target.Readout(SecondsAtPixel(m_nCursorX), SecondsPerPixel()));
}

void CGraphInput::DrawHairline(QPainter& painter) const
{
    if (m_nCursorX < 0)
        return;
    // Width 0 is Qt's cosmetic pen, one pixel wide under any scaling.
    painter.setPen(QPen(QColor(80, 80, 80), 0));
    painter.drawLine(m_nCursorX, m_device.top() + 1, m_nCursorX, m_device.bottom());
}

void CGraphInput::Zoom(double factor)
{
    m_target.ZoomBarTo(m_target.Graph().ZoomPosScaledBy(factor));
}

void CGraphInput::ScrollByWindows(double windows)
{
    m_target.TimeBarTo(m_target.TimeBarPosition() + m_target.Graph().ScrollPositions(windows));
}

void CGraphInput::ZoomAroundPointer(double factor, int notches, double pointerX)
{
    const CTimeGraph& graph = m_target.Graph();
    const bool overPlot = graph.HasData() && SecondsPerPixel() > 0 && pointerX >= m_device.left() &&
                          pointerX <= m_device.right();
    if (!overPlot) {
        // One notch at a time, because each zoom position is worked out from the one the previous
        // step left.
        for (int i = 0; i < notches; ++i)
            Zoom(factor);
        return;
    }
    // A new anchor is taken only when the pointer moved or something else changed the window since
    // the last wheel step.
    if (pointerX != m_anchor.x || graph.m_tmFrom != m_anchor.from || graph.m_nZoomPos != m_anchor.zoomPos)
        m_anchor.seconds = SecondsAtPixel(pointerX);
    for (int i = 0; i < notches; ++i)
        Zoom(factor);
    // Put the anchored time back under the pointer, as far as the bar allows.
    const double fraction = (pointerX - m_device.left()) / std::max(1, m_device.width());
    // With the pointer a quarter into the plot, a 1200 s window and an anchor at 3000 s, the
    // window must start at 2700 s. If the data starts at 0 s and the scroll factor is 1, that is
    // bar position 45.
    const double startSec = m_anchor.seconds - fraction * graph.WindowSeconds();
    const double firstSec = CTimeGraph::TimeToSeconds(graph.m_tmFirst);
    const int pos = static_cast<int>(std::lround((startSec - firstSec) / (60.0 * graph.m_dScrollFactor)));
    m_target.TimeBarTo(std::clamp(pos, 0, graph.m_nScrollMax));
    // Stored after the time bar has moved, so the next step compares against the window as this
    // one really left it.
    m_anchor.x = pointerX;
    m_anchor.from = graph.m_tmFrom;
    m_anchor.zoomPos = graph.m_nZoomPos;
}

bool CGraphInput::OnWheel(QWheelEvent& event)
{
    const QPoint delta = event.angleDelta();
    const bool pan = delta.x() != 0 || (event.modifiers() & Qt::ShiftModifier);
    // The vertical angle wins when both are present, even if the horizontal part made this a pan.
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount == 0 || !m_target.Graph().HasData())
        return false;
    // Zoom and pan collect their angles separately, so a partial notch of one never completes a
    // notch of the other.
    const int notches = (pan ? m_panNotches : m_zoomNotches).Add(amount);
    if (pan && notches != 0)
        ScrollByWindows(-notches);  // away from the user: back in time
    else if (notches != 0)
        ZoomAroundPointer(notches > 0 ? kZoomIn : kZoomOut, std::abs(notches), event.position().x());
    // Runs even when no whole notch was reached; the event is then still consumed, since its angle
    // has been counted.
    FollowPointer(event.position());
    event.accept();
    return true;
}

bool CGraphInput::OnKey(const QKeyEvent& event)
{
    // Without data the keys are left to the widget.
    if (!m_target.Graph().HasData())
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
        ScrollByWindows(-0.1);
        return true;
    case Qt::Key_Right:
        ScrollByWindows(0.1);
        return true;
    case Qt::Key_PageUp:
        ScrollByWindows(-1);
        return true;
    case Qt::Key_PageDown:
        ScrollByWindows(1);
        return true;
    case Qt::Key_Home:
        m_target.TimeBarTo(0);
        return true;
    case Qt::Key_End:
        m_target.TimeBarTo(m_target.TimeBarMaximum());
        return true;
    case Qt::Key_Plus:
        Zoom(kZoomIn);
        return true;
    case Qt::Key_Minus:
        Zoom(kZoomOut);
        return true;
    default:
        return false;
    }
}
