#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

#include "support/CxWheelNotches.h"

class QWidget;

// What the trend's input drives.
class ITrendInputTarget {
public:
    virtual ~ITrendInputTarget() = default;
    // The calendar zoomed by factor, times times, its start kept where it can.
    virtual void ZoomCalendar(double factor, int times) = 0;
    // What the pointer at widget x reads (empty off the days).
    virtual QString ReadoutAt(int x) const = 0;
    virtual void ReadoutChanged(const QString& text) = 0;
    // The recording whose span bar is at the point (-1: none), and its choice.
    virtual int RecordingAt(const QPoint& at) = 0;
    virtual void RecordingClicked(int recording) = 0;
};

// The wheel and the pointer over the trend: a wheel notch (120 units of
// angle, summed across events, so a touchpad's small steps add up) makes
// the calendar 0.75 times as long (away from the user) or 4/3; the readout
// follows the pointer; a click on a recording's bar chooses it.
class CTrendInput : public QObject {
public:
    static constexpr double kZoomIn = 0.75;
    static constexpr double kZoomOut = 4.0 / 3.0;

    CTrendInput(QWidget& widget, ITrendInputTarget& target);

    // The readout as last shown.
    const QString& Readout() const { return m_readout; }
    // Another place: no angle carries over.
    void Reset() { m_notches.Reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnWheel(int angle);
    void OnMove(int x);
    bool OnPress(const QPoint& at);

    QWidget& m_widget;
    ITrendInputTarget& m_target;
    CxWheelNotches m_notches;
    QString m_readout;
};
