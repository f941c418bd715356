#pragma once
#include "model/CTimeEx.h"
#include "support/CxRect.h"
#include "support/CxWheelNotches.h"

#include <QObject>
#include <QRect>
#include <QString>

class CTimeGraph;
class QKeyEvent;
class QPainter;
class QPointF;
class QWheelEvent;
class QWidget;

// What the graph input drives: a graph's window, its two bars and its
// readout (CGraphPane is one).
class IGraphInputTarget {
public:
    virtual ~IGraphInputTarget() = default;
    virtual const CTimeGraph& Graph() const = 0;
    // The bars moved to a position, as their thumbs move them.
    virtual void ZoomBarTo(int pos) = 0;
    virtual void TimeBarTo(int pos) = 0;
    virtual int TimeBarPosition() const = 0;
    virtual int TimeBarMaximum() const = 0;
    // The readout for the pointer at `seconds` after the graph epoch
    // (secondsPerPixel says how near counts), and where it is shown (empty:
    // the pointer left the plot).
    virtual QString Readout(double seconds, double secondsPerPixel) const = 0;
    virtual void ShowReadout(const QString& text) = 0;
};

// The pointer, the wheel and the keys over a graph pane. The hairline and the
// status readout follow the pointer over the plot and are worked out anew
// after every change of the window. Zoom and paging go by the window's own
// length: a wheel notch (120 units of angle, summed across events, so a
// touchpad's small steps add up) and +/- make the window 0.75 or 4/3 times as
// long, the wheel keeping the time under the pointer; Shift+wheel, a
// horizontal wheel and PageUp/PageDown move it by its length, the arrows by a
// tenth of it; Home and End go to the ends. Everything goes through the
// target's bars, so they always show where the window is.
class CGraphInput : public QObject {
public:
    static constexpr double kZoomIn = 0.75;
    static constexpr double kZoomOut = 4.0 / 3.0;

    // widget: where the pointer, wheel and keys arrive, and what is repainted.
    CGraphInput(QWidget& widget, IGraphInputTarget& target);

    // Where the last screen drawing put the plot: in widget pixels, and in
    // logical units with their size in pixels (no plot: an empty rectangle).
    void SetScreenPlot(const QRect& device, double unitsPerPixel, const CxRect& logical);
    // The hairline, when the pointer is over the plot.
    void DrawHairline(QPainter& painter) const;
    // After any change of the window: the readout at the hairline anew.
    void WindowChanged();
    // Another measurement: no wheel angle carries over.
    void Reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnWheel(QWheelEvent& event);
    bool OnKey(const QKeyEvent& event);
    void Zoom(double factor);
    void ZoomAroundPointer(double factor, int notches, double pointerX);
    void ScrollByWindows(double windows);
    void FollowPointer(const QPointF& pt);
    void MoveCursor(int x);
    bool OverPlot(double x) const;
    double SecondsAtPixel(double x) const;
    double SecondsPerPixel() const;

    QWidget& m_widget;
    IGraphInputTarget& m_target;
    QRect m_device;
    double m_dUnitsPerPixel = 0;
    CxRect m_logical;
    int m_nCursorX = -1;
    CxWheelNotches m_zoomNotches;
    CxWheelNotches m_panNotches;
    // The time a run of wheel steps keeps under the pointer, taken once so
    // that the bar's whole minutes do not add up over the steps; it holds
    // while the window is the one the last step left.
    struct Anchor {
        double x = -1;
        double seconds = 0;
        CTimeEx from;
        int zoomPos = 0;
    } m_anchor;
};
