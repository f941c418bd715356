/*
 * Turns wheel, move and press events of a watched widget into calls on a target, installing itself
 * as the widget's event filter. The target answers what lies under the pointer; only the wheel's
 * remainder and the last readout are kept here.
 */
#include "compare/CTrendInput.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

CTrendInput::CTrendInput(QWidget& widget, ITrendInputTarget& target) : m_widget(widget), m_target(target)
{
    m_widget.installEventFilter(this);
}

bool CTrendInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_widget)
        return false;
    switch (event->type()) {
    case QEvent::Wheel:
        return OnWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    case QEvent::MouseMove:
        OnMove(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return false;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        // A left press that misses the bars is passed on to the widget, as other buttons are.
        return press->button() == Qt::LeftButton && OnPress(press->position().toPoint());
    }
    default:
        return false;
    }
}

bool CTrendInput::OnWheel(int angle)
{
    if (angle == 0)
        return false;
    if (const int notches = m_notches.Add(angle))
        m_target.ZoomCalendar(notches > 0 ? kZoomIn : kZoomOut, std::abs(notches));
    // The event is consumed even while the angle is still short of a whole notch.
    return true;
}

void CTrendInput::OnMove(int x)
{
    const QString text = m_target.ReadoutAt(x);
    // Moving within one day yields the same text, so the target hears only of changes.
    if (text == m_readout)
        return;
    m_readout = text;
    m_target.ReadoutChanged(m_readout);
}

bool CTrendInput::OnPress(const QPoint& at)
{
    const int recording = m_target.RecordingAt(at);
    if (recording < 0)
        return false;
    m_target.RecordingClicked(recording);
    return true;
}
