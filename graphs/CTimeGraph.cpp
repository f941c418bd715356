#include "graphs/CTimeGraph.h"

#include "support/XGDI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int32_t kSecondsPerHour = 3600;
// From two days on a label at midnight names the day; from ten days on the
// ticks fall on calendar days, months and years and the hour row is a date row.
constexpr int32_t kDayLabelsFrom = 2 * kSecondsPerDay;
constexpr int32_t kDateRowFrom = 10 * kSecondsPerDay;
constexpr int kLabelGap = 10;
constexpr const char* kGothic = "ＭＳ ゴシック";
constexpr const char* kCentury = "Century";
// Coordinates stay far inside the int range (and the painter's) however far
// outside the window a point lies.
constexpr double kCoordLimit = 1.0e8;


int32_t FloorMod(int64_t a, int32_t b)
{
    const int64_t r = a % b;
    return static_cast<int32_t>(r < 0 ? r + b : r);
}

int64_t FloorDiv(int64_t a, int32_t b)
{
    return (a - FloorMod(a, b)) / b;
}

// Rounds a day count to whole seconds, half a second away from zero.
int64_t DaysToSeconds(double days)
{
    const double half = 0.5 / kSecondsPerDay;
    return static_cast<int64_t>((days >= 0 ? days + half : days - half) * kSecondsPerDay);
}

CTimeEx TimeAtSeconds(int32_t seconds)
{
    return CTimeGraph::Epoch() + CTimeSpanEx::FromSeconds(seconds);
}

} // namespace

// The first row whose bound w reaches gives the step.
int32_t CTimeGraph::TickStep(int32_t w)
{
    static constexpr struct {
        int32_t atLeast;
        int32_t step;
    } kSteps[] = {
        {864000, 43200}, {432000, 21600}, {259200, 14400}, {36000, 3600}, {18000, 1800}, {10800, 600},
        {3600, 300},     {1800, 120},     {600, 60},       {300, 30},     {180, 10},     {60, 5},
        {20, 2},
    };
    for (const auto& row : kSteps) {
        if (w >= row.atLeast)
            return row.step;
    }
    return 1;
}

CTimeGraph::CTimeGraph()
{
    m_tmFrom.m_status = CTimeEx::invalid;
}

const CTimeEx& CTimeGraph::Epoch()
{
    static const CTimeEx epoch = [] {
        CTimeEx t;
        t.SetDateTime(2012, 1, 1, 0, 0, 0);
        return t;
    }();
    return epoch;
}

// Any time whose day count is not below the epoch's is not before it; only
// the others need the comparison at whole seconds.
bool CTimeGraph::IsBeforeEpoch(const CTimeEx& t)
{
    return t.m_dt < Epoch().m_dt && t < Epoch();
}

// Rows are in time order; triggers are checked whole (recoveries are in
// record order).
bool CTimeGraph::HasTimeBeforeEpoch(const CMeasure& measure)
{
    if (measure.m_intervals.GetSize() > 0 && IsBeforeEpoch(measure.m_intervals.GetAt(0).m_tm))
        return true;
    return std::any_of(measure.m_triggers.begin(), measure.m_triggers.end(), [](const CTrigger& trigger) {
        return IsBeforeEpoch(trigger.m_tmOccur) || IsBeforeEpoch(trigger.m_tmRecover);
    });
}

int32_t CTimeGraph::TimeToSeconds(const CTimeEx& t)
{
    if (IsBeforeEpoch(t))
        return 0;
    const int64_t seconds = DaysToSeconds(t.m_dt - Epoch().m_dt);
    return static_cast<int32_t>(std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void CTimeGraph::LoadTimeRange(bool twoEntries, const CTimeEx& first, const CTimeEx& last)
{
    if (!twoEntries) {
        m_tmFrom.m_status = CTimeEx::invalid;
        return;
    }
    m_tmFirst = first;
    m_tmLast = last;
    const int64_t span = int64_t{TimeToSeconds(m_tmLast)} - TimeToSeconds(m_tmFirst);
    m_nZoomSteps = static_cast<int>(std::clamp<int64_t>(span / 60, 1, kMaxZoomSteps));
    m_dStepSec = static_cast<double>(span) / m_nZoomSteps;
    m_tmFrom = m_tmFirst;
    m_nZoomPos = 1;
    ApplyZoom();
}

int32_t CTimeGraph::WindowSeconds() const
{
    return static_cast<int32_t>((m_nZoomSteps - m_nZoomPos + 1) * m_dStepSec);
}

void CTimeGraph::ApplyZoom()
{
    m_tmTo = m_tmFrom + CTimeSpanEx::FromSeconds(WindowSeconds());
    UpdateScrollRange();
}

void CTimeGraph::UpdateScrollRange()
{
    const double dw = m_tmTo.m_dt - m_tmFrom.m_dt;
    const double dd = m_tmLast.m_dt - m_tmFirst.m_dt;
    const auto inRange = [](double days) { return std::abs(days) <= CTimeSpanEx::kMaxDays; };
    const int64_t seconds = inRange(dw) && inRange(dd) ? DaysToSeconds(dd - dw) : 0;
    const int64_t minutes = std::max<int64_t>(seconds / 60, 0);
    m_nScrollMax = static_cast<int>(std::min<int64_t>(minutes, kScrollCap));
    m_dScrollFactor = minutes > kScrollCap ? static_cast<double>(minutes) / kScrollCap : 1.0;
}

void CTimeGraph::ScrollTo(int pos)
{
    const auto offset = static_cast<int64_t>(std::llround(pos * m_dScrollFactor * 60.0));
    m_tmFrom = m_tmFirst + CTimeSpanEx::FromSeconds(offset);
    m_tmTo = m_tmFrom + CTimeSpanEx::FromSeconds(WindowSeconds());
}

int CTimeGraph::StartScrollPos() const
{
    if (m_dScrollFactor <= 0)
        return 0;
    const double seconds = static_cast<double>(DaysToSeconds(m_tmFrom.m_dt - m_tmFirst.m_dt));
    return static_cast<int>(std::lround(seconds / (60.0 * m_dScrollFactor)));
}

void CTimeGraph::FollowScrollBar(int pos)
{
    if (pos != StartScrollPos())
        ScrollTo(pos);
}

int CTimeGraph::ZoomPosScaledBy(double factor) const
{
    // A window of n zoom steps sits at position m_nZoomSteps + 1 - n.
    const int steps = m_nZoomSteps - m_nZoomPos + 1;
    auto scaled = static_cast<int>(std::lround(steps * factor));
    if (factor < 1)
        scaled = std::min(scaled, steps - 1);
    else if (factor > 1)
        scaled = std::max(scaled, steps + 1);
    return m_nZoomSteps + 1 - std::clamp(scaled, 1, std::max(1, m_nZoomSteps));
}

int CTimeGraph::ScrollPositions(double windows) const
{
    if (m_dScrollFactor <= 0 || windows == 0)
        return 0;
    const auto positions = std::lround(std::abs(windows) * WindowSeconds() / (60.0 * m_dScrollFactor));
    const int moved = static_cast<int>(std::clamp<long>(positions, 1, kScrollCap));
    return windows < 0 ? -moved : moved;
}

void CTimeGraph::ComputeScales()
{
    const CxRect& rc = m_rcPlot;
    m_dYScale = static_cast<double>(rc.bottom - rc.top) / m_nRange;
    m_nFromSec = TimeToSeconds(m_tmFrom);
    const int64_t w = int64_t{TimeToSeconds(m_tmTo)} - m_nFromSec;
    m_dXScale = w > 0 ? static_cast<double>(rc.right - rc.left) / static_cast<double>(w) : 0.0;
}

int CTimeGraph::Trunc(double v)
{
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

int CTimeGraph::XOfSeconds(int64_t seconds) const
{
    return m_rcPlot.left + Trunc(static_cast<double>(seconds - m_nFromSec) * m_dXScale);
}

int CTimeGraph::Y(double value) const
{
    return m_rcPlot.bottom - Trunc(value * m_dYScale);
}

QRect CTimeGraph::DataClip() const
{
    QRect device = m_pDC->LPtoDP(m_rcPlot);
    device.setLeft(device.left() + 1);
    device.setTop(device.top() + 1);
    return device;
}

void CTimeGraph::DrawFrame()
{
    CxDC& dc = *m_pDC;
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    XGDI::DrawRectEdges(m_rcPlot, dc, XGDI::EdgeAll);
}

void CTimeGraph::DrawYAxis()
{
    CxDC& dc = *m_pDC;
    const auto [L, T, R, B] = m_rcPlot;
    const int n = (m_nRange == 50 || m_nRange == 500) ? 5 : 10;
    {
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 90, dc, false));
        CxRect unit{L - 90, T + 85, L - 10, T + 35};
        dc.DrawText("(mA)", unit, CxDT::Center | CxDT::VCenter | CxDT::SingleLine);
    }
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kCentury, 100, dc, false));
    std::vector<CxSegment> ticks;
    std::vector<CxSegment> grid;
    for (int i = 0; i <= n; ++i) {
        const int y = static_cast<int>(B - i * static_cast<double>(B - T) / n);
        ticks.push_back({{L, y}, {L - 15, y}});
        if (i > 0 && i < n)
            grid.push_back({{L, y}, {R, y}});
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(i * (static_cast<double>(m_nRange) / n)));
        CxRect label{L - 225, y + 100, L - 25, y - 100};
        dc.DrawText(text, label, CxDT::Right | CxDT::VCenter | CxDT::SingleLine);
    }
    {
        XGDI::CDrawPen pen(dc, Qt::black, 1);
        dc.Lines(ticks);
    }
    XGDI::CDrawPen dotted(dc, QColor(170, 170, 170), 1, CxPenStyle::Dot);
    dc.Lines(grid);
}

void CTimeGraph::DrawTimeAxis()
{
    CxDC& dc = *m_pDC;
    const int32_t w = static_cast<int32_t>(TimeToSeconds(m_tmTo) - int64_t{m_nFromSec});
    if (w <= 0)
        return;
    const auto [L, T, R, B] = m_rcPlot;
    DrawAxisCaption();
    if (w >= kDateRowFrom) {
        DrawTicks(m_labels == TimeLabels::Elapsed ? DrawElapsedDayRow(w) : DrawDateRow(w));
        return;
    }
    {
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 90, dc, false));
        CxRect unit{R + 30, B - 15, R + 110, B - 65};
        dc.DrawText("分", unit, CxDT::Center | CxDT::VCenter | CxDT::SingleLine);
    }
    DrawHourRow(w);
    DrawMinuteRow(w, static_cast<double>(R - L) / w);
}

int32_t CTimeGraph::LabelOrigin() const
{
    return m_labels == TimeLabels::Elapsed ? m_nElapsedOriginSec : 0;
}

void CTimeGraph::DrawAxisCaption()
{
    if (m_strAxisCaption.empty())
        return;
    CxDC& dc = *m_pDC;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 90, dc, false));
    CxRect rc{m_rcPlot.right + 20, m_rcPlot.bottom - 65, m_rcPlot.right + 160, m_rcPlot.bottom - 115};
    dc.DrawText(m_strAxisCaption, rc, CxDT::Left | CxDT::VCenter | CxDT::SingleLine);
}

// The label of the hour starting `hour` seconds after the epoch.
std::string CTimeGraph::HourLabel(int32_t hour, bool first, bool dayAtMidnight) const
{
    const int64_t since = int64_t{hour} - LabelOrigin();
    const auto hourOfDay = static_cast<int>(FloorMod(since, kSecondsPerDay) / kSecondsPerHour);
    char text[48];
    if (m_labels == TimeLabels::Elapsed) {
        const auto day = static_cast<long long>(FloorDiv(since, kSecondsPerDay));
        if (first)
            std::snprintf(text, sizeof text, "%lld日%2d時", day, hourOfDay);
        else if (dayAtMidnight && hourOfDay == 0)
            std::snprintf(text, sizeof text, "%lld日", day);
        else
            std::snprintf(text, sizeof text, "%2d時", hourOfDay);
        return text;
    }
    const CTimeEx h = TimeAtSeconds(hour);
    if (first)
        std::snprintf(text, sizeof text, "%d月%d日%2d時", h.GetMonth(), h.GetDay(), h.GetHour());
    else if (dayAtMidnight && hourOfDay == 0)
        std::snprintf(text, sizeof text, "%d日", h.GetDay());
    else
        std::snprintf(text, sizeof text, "%2d時", hourOfDay);
    return text;
}

// Hour labels are thinned by measured width; from two days on they keep to
// hours of the day that are multiples of a stride dividing 24, the widest
// label fitting between two of them, so that every midnight can show its day.
int32_t CTimeGraph::HourStride(int32_t windowSec)
{
    if (windowSec < kDayLabelsFrom)
        return 1;
    CxDC& dc = *m_pDC;
    const int wide = std::max(dc.GetTextExtent("99時").cx, dc.GetTextExtent("99日").cx) + kLabelGap;
    for (const int32_t hours : {1, 2, 3, 4, 6, 12}) {
        if (XOfSeconds(m_nFromSec + hours * kSecondsPerHour) - m_rcPlot.left > wide)
            return hours;
    }
    return 24;
}

void CTimeGraph::DrawHourRow(int32_t windowSec)
{
    CxDC& dc = *m_pDC;
    const auto [L, T, R, B] = m_rcPlot;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 100, dc, false));
    // Hours are counted in seconds: the graph's clock has no daylight
    // saving, so every hour is 3600 seconds from the epoch's midnight.
    const int32_t origin = LabelOrigin();
    auto hour = static_cast<int32_t>(origin + FloorDiv(int64_t{m_nFromSec} - origin, kSecondsPerHour) * kSecondsPerHour);
    const int32_t end = m_nFromSec + windowSec;
    bool centre = true;
    if (hour + kSecondsPerHour < end) {
        centre = false;
        const int wide = dc.GetTextExtent("99月99日99時").cx;
        if (L + wide >= XOfSeconds(hour + kSecondsPerHour)) {
            hour += kSecondsPerHour;
            centre = hour + kSecondsPerHour >= end;
        }
    }
    const bool dayAtMidnight = windowSec >= kDayLabelsFrom;
    const int32_t stride = HourStride(windowSec);
    bool first = true;
    int lastRight = -1;
    do {
        const int32_t hourOfDay = FloorMod(int64_t{hour} - origin, kSecondsPerDay) / kSecondsPerHour;
        const int x = std::max(XOfSeconds(hour), L);
        if ((first || hourOfDay % stride == 0) && (lastRight == -1 || x > lastRight))
            lastRight = DrawRowLabel(HourLabel(hour, first, dayAtMidnight).c_str(), x, centre, first, lastRight);
        hour += kSecondsPerHour;
        centre = false;
        first = false;
    } while (hour < end);
}

// A label of the hour or date row left-aligned at x (centred between x and R
// when centre is set). No label runs past R: a later one that would is left
// out, the first one moves left as far as L allows. Returns where the next
// label may start (lastRight unchanged when this one was left out).
int CTimeGraph::DrawRowLabel(const char* text, int x, bool centre, bool first, int lastRight)
{
    CxDC& dc = *m_pDC;
    const auto [L, T, R, B] = m_rcPlot;
    const int width = dc.GetTextExtent(text).cx;
    if (x + width > R) {
        if (!first)
            return lastRight;
        x = std::max(L, R - width);
    }
    CxRect rc{x, B - 65, R, B - 115};
    dc.DrawText(text, rc, (centre ? CxDT::Center : CxDT::Left) | CxDT::VCenter | CxDT::SingleLine);
    return x + width + kLabelGap;
}

namespace {

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Calendar steps of the date row, finest first: days on the days of the month
// 1, 1 + n, 1 + 2n … (a step that would cross the month's end is left out),
// half months on the 1st and 16th, months on every n-th month from January.
struct CalendarStep {
    enum Kind { Days, HalfMonths, Months } kind;
    int n;
    int32_t shortest;     // seconds between two ticks, at the least
    const char* widest;   // the widest of its usual labels
};

constexpr CalendarStep kCalendarSteps[] = {
    {CalendarStep::Days, 1, kSecondsPerDay, "99日"},
    {CalendarStep::Days, 2, 2 * kSecondsPerDay, "99日"},
    {CalendarStep::Days, 5, 5 * kSecondsPerDay, "99日"},
    {CalendarStep::HalfMonths, 1, 13 * kSecondsPerDay, "99月99日"},
    {CalendarStep::Months, 1, 28 * kSecondsPerDay, "99月"},
    {CalendarStep::Months, 3, 89 * kSecondsPerDay, "99月"},
    {CalendarStep::Months, 12, 365 * kSecondsPerDay, "9999年99月"},
};

} // namespace

// From ten days on: ticks on calendar boundaries, the first step whose labels
// fit between its ticks; the first label names the year, month and day of the
// window's start (year and month with month steps), later ones the day, the
// first of a new month "%d月%d日", of a new year the whole date.
std::vector<int32_t> CTimeGraph::DrawDateRow(int32_t windowSec)
{
    CxDC& dc = *m_pDC;
    const auto [L, T, R, B] = m_rcPlot;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 100, dc, false));
    const CalendarStep* step = &kCalendarSteps[std::size(kCalendarSteps) - 1];
    for (const CalendarStep& candidate : kCalendarSteps) {
        if (XOfSeconds(m_nFromSec + candidate.shortest) - L > dc.GetTextExtent(candidate.widest).cx + kLabelGap) {
            step = &candidate;
            break;
        }
    }
    const bool months = step->kind == CalendarStep::Months;
    const int32_t end = m_nFromSec + windowSec;
    std::vector<int32_t> ticks;
    int year = m_tmFrom.GetYear();
    int month = m_tmFrom.GetMonth();
    if (months)
        month -= (month - 1) % step->n;
    for (int32_t monthStart = 0; monthStart < end;) {
        monthStart = TimeToSeconds(CTimeEx(year, month, 1, 0, 0, 0));
        const int days = DaysInMonth(year, month);
        if (months) {
            ticks.push_back(monthStart);
        } else {
            const int n = step->kind == CalendarStep::HalfMonths ? 15 : step->n;
            for (int day = 1; day + n - 1 <= days || day == 1; day += n)
                ticks.push_back(monthStart + (day - 1) * kSecondsPerDay);
        }
        month += months ? step->n : 1;
        year += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
    }
    std::erase_if(ticks, [&](int32_t t) { return t <= m_nFromSec || t >= end; });

    char text[48];
    if (months)
        std::snprintf(text, sizeof text, "%d年%d月", m_tmFrom.GetYear(), m_tmFrom.GetMonth());
    else
        std::snprintf(text, sizeof text, "%d年%d月%d日", m_tmFrom.GetYear(), m_tmFrom.GetMonth(), m_tmFrom.GetDay());
    int lastRight = DrawRowLabel(text, L, false, true, -1);
    int shownYear = m_tmFrom.GetYear();
    int shownMonth = m_tmFrom.GetMonth();
    for (const int32_t tick : ticks) {
        const int x = XOfSeconds(tick);
        if (x <= lastRight)
            continue;
        const CTimeEx t = TimeAtSeconds(tick);
        const bool newYear = t.GetYear() != shownYear;
        const bool newMonth = newYear || t.GetMonth() != shownMonth;
        if (months && newYear)
            std::snprintf(text, sizeof text, "%d年%d月", t.GetYear(), t.GetMonth());
        else if (months)
            std::snprintf(text, sizeof text, "%d月", t.GetMonth());
        else if (newYear)
            std::snprintf(text, sizeof text, "%d年%d月%d日", t.GetYear(), t.GetMonth(), t.GetDay());
        else if (newMonth)
            std::snprintf(text, sizeof text, "%d月%d日", t.GetMonth(), t.GetDay());
        else
            std::snprintf(text, sizeof text, "%d日", t.GetDay());
        const int right = DrawRowLabel(text, x, false, false, lastRight);
        if (right != lastRight) {
            lastRight = right;
            shownYear = t.GetYear();
            shownMonth = t.GetMonth();
        }
    }
    return ticks;
}

// From ten days on, elapsed time: ticks on whole days since the origin, every
// 1, 2, 5, 10 … days (the first step whose labels fit), each named "%d日".
std::vector<int32_t> CTimeGraph::DrawElapsedDayRow(int32_t windowSec)
{
    CxDC& dc = *m_pDC;
    const int L = m_rcPlot.left;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 100, dc, false));
    const int wide = dc.GetTextExtent("9999日").cx + kLabelGap;
    int32_t step = 1000;
    for (const int32_t days : {1, 2, 5, 10, 20, 50, 100, 200, 500}) {
        if (XOfSeconds(m_nFromSec + days * kSecondsPerDay) - L > wide) {
            step = days;
            break;
        }
    }
    const int32_t origin = LabelOrigin();
    const int64_t from = int64_t{m_nFromSec} - origin;
    const int64_t end = from + windowSec;
    char text[32];
    std::snprintf(text, sizeof text, "%lld日", static_cast<long long>(FloorDiv(from, kSecondsPerDay)));
    int lastRight = DrawRowLabel(text, L, false, true, -1);
    std::vector<int32_t> ticks;
    const int64_t stepSec = int64_t{step} * kSecondsPerDay;
    for (int64_t t = (FloorDiv(from, static_cast<int32_t>(stepSec)) + 1) * stepSec; t < end; t += stepSec) {
        const auto tick = static_cast<int32_t>(t + origin);
        ticks.push_back(tick);
        const int x = XOfSeconds(tick);
        if (x <= lastRight)
            continue;
        std::snprintf(text, sizeof text, "%lld日", static_cast<long long>(t / kSecondsPerDay));
        lastRight = DrawRowLabel(text, x, false, false, lastRight);
    }
    return ticks;
}

// The minute row of the date row: ticks at both ends and on the calendar
// ticks, without numbers.
void CTimeGraph::DrawTicks(const std::vector<int32_t>& ticks)
{
    std::vector<CxSegment> lines{MinuteTick(m_rcPlot.left), MinuteTick(m_rcPlot.right)};
    for (const int32_t tick : ticks)
        lines.push_back(MinuteTick(XOfSeconds(tick)));
    XGDI::CDrawPen pen(*m_pDC, Qt::black, 1);
    m_pDC->Lines(lines);
}

void CTimeGraph::DrawMinuteRow(int32_t windowSec, double xs)
{
    CxDC& dc = *m_pDC;
    const auto [L, T, R, B] = m_rcPlot;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kCentury, 100, dc, false));
    const int32_t origin = LabelOrigin();
    const int fromMinute = FloorMod(int64_t{m_nFromSec} - origin, kSecondsPerHour) / 60;
    std::vector<CxSegment> ticks{MinuteTick(L), MinuteTick(R)};
    // Each number centred on its tick, thinned by its measured width as the
    // hour row is: it keeps a gap to the one before, the start minute at L
    // included.
    int lastRight = DrawMinuteLabel(fromMinute, L);

    const int32_t s = TickStep(windowSec);
    int lastMinute = -1;
    // Ticks between the ends, told apart from them by their seconds, not by
    // their rounded x (a tick on the window's end can land a unit short of
    // R): the right end has its tick already and carries no minute number.
    // The loop ends on a plot without width too.
    for (int64_t k = -FloorMod(int64_t{m_nFromSec} - origin, s); k < windowSec; k += s) {
        if (k <= 0)
            continue;
        const double x = L + static_cast<double>(k) * xs;
        ticks.push_back(MinuteTick(static_cast<int>(x)));
        const int minute = FloorMod(m_nFromSec + k - origin, kSecondsPerHour) / 60;
        if (minute == lastMinute || minute == fromMinute)
            continue;
        const int halfWidth = (dc.GetTextExtent(std::to_string(minute)).cx + 1) / 2;
        if (static_cast<int>(x) - halfWidth >= lastRight + kLabelGap)
            lastRight = DrawMinuteLabel(minute, static_cast<int>(x));
        lastMinute = minute;
    }
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    dc.Lines(ticks);
}

// A minute number centred on x; returns where it ends on the right (half
// its width rounded up, so that rounding never brings two closer).
int CTimeGraph::DrawMinuteLabel(int minute, int x)
{
    CxDC& dc = *m_pDC;
    const std::string text = std::to_string(minute);
    CxRect rc{x - 40, m_rcPlot.bottom - 15, x + 40, m_rcPlot.bottom - 65};
    dc.DrawText(text, rc, CxDT::Center | CxDT::VCenter | CxDT::SingleLine);
    return x + (dc.GetTextExtent(text).cx + 1) / 2;
}

CxSegment CTimeGraph::MinuteTick(int x) const
{
    return {{x, m_rcPlot.bottom}, {x, m_rcPlot.bottom - 15}};
}
