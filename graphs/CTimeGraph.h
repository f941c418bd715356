#pragma once
#include "model/CMeasure.h"
#include "model/CTimeEx.h"
#include "support/CxDC.h"
#include "support/XGDI.h"

#include <cstdint>
#include <string>
#include <vector>

// The part both time graphs share: the plot rectangle, the data's time span,
// the visible window with its zoom and scroll state, the vertical full scale,
// and the drawing of frame, value axis and time axis. Coordinates are 0.1 mm
// with y upward; the plot is (L, T, R, B) with T > B.
class CTimeGraph {
public:
    static constexpr int kScrollCap = 30000;      // longest time bar, in positions
    static constexpr int kMaxZoomSteps = 1000;
    // What the time axis names: the clock and the calendar, or the days and
    // hours elapsed since m_nElapsedOriginSec ("0日 0時", "3時", "1日";
    // from ten days on day numbers).
    enum class TimeLabels { Clock, Elapsed };

    CTimeGraph();

    // Whole seconds since 2012-01-01 00:00:00 (local), the origin of every
    // position on the time axis; earlier times are placed at the origin.
    static int32_t TimeToSeconds(const CTimeEx& t);
    static bool IsBeforeEpoch(const CTimeEx& t);
    static const CTimeEx& Epoch();
    // Whether any row or trigger time of the measurement lies before the
    // epoch (a recorder whose clock was reset), and what the user is told.
    static bool HasTimeBeforeEpoch(const CMeasure& measure);
    static constexpr const char* kEpochMessage = "このソフトが処理できる時間範囲より過去の時間が処理されました";

    // Seconds between time-axis ticks for a window of w seconds.
    static int32_t TickStep(int32_t w);

    bool HasData() const { return m_tmFrom.IsValid(); }

    // The span of the data: without two entries the graph has no data;
    // otherwise the window covers the whole span at zoom 1, scroll 0.
    void LoadTimeRange(bool twoEntries, const CTimeEx& first, const CTimeEx& last);
    // Window end from its start and the zoom position; then the scroll range.
    void ApplyZoom();
    void UpdateScrollRange();
    // Moves the window to start pos × m_dScrollFactor minutes after m_tmFirst.
    void ScrollTo(int pos);
    // The time-bar position of the window's present start at the present
    // scroll factor (what a zoom shows on the bar so the start stays put).
    int StartScrollPos() const;
    // After a zoom: pos is what the time bar accepted of StartScrollPos();
    // the window moves only when the bar had to clamp it.
    void FollowScrollBar(int pos);
    // The zoom position of a window about factor times as long as this one:
    // the nearest position, at least one away (within 1 … m_nZoomSteps).
    int ZoomPosScaledBy(double factor) const;
    // Time-bar positions that move the window by `windows` of its own
    // lengths (at least one position, in the direction of windows).
    int ScrollPositions(double windows) const;

    // The draw sequence: frame, value axis, header, time axis, then the data
    // inside a clip one device pixel inside the frame's left and top lines.
    template <class Header, class Data>
    void DrawGraph(CxDC& dc, const CxRect& plot, Header&& drawHeader, Data&& drawData)
    {
        if (!HasData())
            return;
        // The context lives only as long as this drawing.
        struct Release {
            CxDC*& pDC;
            ~Release() { pDC = nullptr; }
        } release{m_pDC};
        m_pDC = &dc;
        m_rcPlot = plot;
        ComputeScales();
        DrawFrame();
        DrawYAxis();
        drawHeader();
        DrawTimeAxis();
        XGDI::CDrawDeviceClip clip(dc, DataClip());
        drawData();
    }

    void ComputeScales();
    void DrawFrame();
    void DrawYAxis();
    void DrawTimeAxis();

    // The mapping of the drawing in progress.
    int X(const CTimeEx& t) const { return XOfSeconds(TimeToSeconds(t)); }
    int XOfSeconds(int64_t seconds) const;
    int Y(double value) const;
    int32_t WindowSeconds() const;
    // A logical coordinate truncated toward zero, kept inside a range the
    // integer types and the painter handle however far off the plot it lies.
    static int Trunc(double v);

    TimeLabels m_labels = TimeLabels::Clock;
    int32_t m_nElapsedOriginSec = 0;
    // A word beside the time axis, right of its hour row (none when empty).
    std::string m_strAxisCaption;

    CxDC* m_pDC = nullptr;  // while DrawGraph runs
    CxRect m_rcPlot;
    int m_nRange = 50;
    CTimeEx m_tmFrom;
    CTimeEx m_tmTo;
    CTimeEx m_tmFirst;
    CTimeEx m_tmLast;
    int m_nZoomSteps = 0;
    int m_nZoomPos = 1;
    double m_dStepSec = 0;
    int m_nScrollMax = 0;
    double m_dScrollFactor = 0;
    double m_dYScale = 0;
    int32_t m_nFromSec = 0;
    double m_dXScale = 0;

private:
    QRect DataClip() const;
    // Where hours and days of the labels count from: the epoch (a midnight)
    // on the clock, the origin of elapsed time otherwise.
    int32_t LabelOrigin() const;
    std::string HourLabel(int32_t hour, bool first, bool dayAtMidnight) const;
    std::vector<int32_t> DrawElapsedDayRow(int32_t windowSec);
    void DrawAxisCaption();
    void DrawHourRow(int32_t windowSec);
    int32_t HourStride(int32_t windowSec);
    int DrawRowLabel(const char* text, int x, bool centre, bool first, int lastRight);
    std::vector<int32_t> DrawDateRow(int32_t windowSec);
    void DrawTicks(const std::vector<int32_t>& ticks);
    void DrawMinuteRow(int32_t windowSec, double xs);
    int DrawMinuteLabel(int minute, int x);
    CxSegment MinuteTick(int x) const;
};
