/*
 * Converts between calendar fields, Unix seconds and the stored day count, and compares, shifts
 * and prints the results. Reading goes through ToSecondCount, which rounds the stored value to a
 * whole second, and GetFields, which splits that second into a date and a time of day; comparisons
 * use the same rounded second. Arithmetic moves the value onto a continuous axis, adds the days,
 * folds it back and rounds it in Normalize. ToSecondCount does not look at m_status, so its
 * callers test that first.
 */
#include "model/CTimeEx.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Day numbers (days since 1899-12-30) of 0100-01-01 and of 10000-01-01.
constexpr int64_t kFirstDay = -657434;
// Exclusive bound: the last accepted day is 9999-12-31, number 2958465.
constexpr int64_t kEndDay = 2958466;
constexpr int64_t kFirstSecond = kFirstDay * kSecondsPerDay;
constexpr int64_t kEndSecond = kEndDay * kSecondsPerDay;
// Days between 1899-12-30 and 1970-01-01.
constexpr int64_t kUnixEpochDay = 25569;

// Rounds towards minus infinity, where C++ division rounds towards zero. Second -1 gives day -1
// and leaves 86399 for the time of day; plain division would give day 0 and a negative time.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t DayFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the end of its year. 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306
    // and doe 135080; 4 * 146097 + 135080 - 719468 is 0, and the result is 25569.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kUnixEpochDay;
}

void CivilFromDay(int64_t day, int& year, int& month, int& dayOfMonth)
{
    const int64_t z = day - kUnixEpochDay + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year does not
    // spill into the next. Day 25569 gives doe 135080, yoe 369, doy 306 and mp 10, which is
    // January 1; the year is raised by one again for January and February.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    dayOfMonth = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table unchecked, so it must be 1 to 12; SetDateTime tests it earlier
    // in the same && chain.
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The stored form: the day number plus the time of day, the time of day
// being subtracted for days before 1899-12-30.
double DateFromDayAndSeconds(int64_t day, int64_t secondOfDay)
{
    const double fraction = static_cast<double>(secondOfDay) / kSecondsPerDay;
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

// Days on a continuous axis (the stored form folds the fraction for negative days).
double ContinuousDays(double dt)
{
    // Unfolds -1.25 to -0.75, which is six hours after the start of day -1. Without this, adding
    // to a negative stored value would move its time of day backwards.
    return dt < 0 ? 2.0 * std::ceil(dt) - dt : dt;
}

double StoredDays(double continuous)
{
    // The inverse of ContinuousDays: -0.75 has floor -1 and becomes -2 + 0.75 = -1.25.
    return continuous < 0 ? 2.0 * std::floor(continuous) - continuous : continuous;
}

std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

CTimeSpanEx CTimeSpanEx::FromSeconds(int64_t seconds)
{
    CTimeSpanEx span;
    span.m_span = static_cast<double>(seconds) / kSecondsPerDay;
    // A span beyond kMaxDays keeps its day count but is marked invalid, and adding or subtracting
    // it makes the time invalid.
    span.m_status = std::fabs(span.m_span) <= kMaxDays ? 0 : 1;
    return span;
}

CTimeEx CTimeEx::FromUnixSeconds(int64_t seconds)
{
    constexpr int64_t kEpochSecond = kUnixEpochDay * kSecondsPerDay;
    // The limits are shifted instead of seconds, so the addition below cannot overflow. Values
    // outside them take the general addition, whose Normalize marks the result invalid.
    if (seconds < kFirstSecond - kEpochSecond || seconds >= kEndSecond - kEpochSecond)
        return CTimeEx(static_cast<double>(kUnixEpochDay), valid) + CTimeSpanEx::FromSeconds(seconds);
    const int64_t second = seconds + kEpochSecond;
    const int64_t day = FloorDiv(second, kSecondsPerDay);
    return CTimeEx(DateFromDayAndSeconds(day, second - day * kSecondsPerDay), valid);
}

CTimeEx::CTimeEx() : CTimeEx(FromSystemTime(std::time(nullptr))) {}

CTimeEx CTimeEx::FromSystemTime(std::time_t t)
{
    std::tm local{};
#ifdef _WIN32
    // The two platforms take these arguments in opposite order and report failure differently, by
    // a nonzero code and by a null pointer.
    const bool converted = localtime_s(&local, &t) == 0;
#else
    const bool converted = localtime_r(&t, &local) != nullptr;
#endif
    if (!converted)
        return Invalid();
    return CTimeEx(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec);
}

CTimeEx::CTimeEx(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

void CTimeEx::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The month is tested before DaysInMonth uses it as an index. Nothing is carried over:
    // February 30 or hour 24 is refused, not moved to the next day.
    const bool fieldsReadBack = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                                day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 &&
                                minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    if (!fieldsReadBack) {
        // A refused date leaves m_dt as it was; only the status changes.
        m_status = invalid;
        return;
    }
    m_dt = DateFromDayAndSeconds(DayFromCivil(year, month, day), hour * 3600 + minute * 60 + second);
    m_status = valid;
}

bool CTimeEx::ToSecondCount(int64_t& seconds) const
{
    // Adding 0.5 before floor rounds to the nearest second on both sides of zero. The count starts
    // at 1899-12-30 and is negative before it: -1.25 gives -64800.
    const double exact = std::floor(ContinuousDays(m_dt) * kSecondsPerDay + 0.5);
    // Written as a negated range test so that NaN fails as well. It must come before the cast,
    // because converting a double outside the range of int64_t is undefined.
    if (!(exact >= static_cast<double>(kFirstSecond) && exact < static_cast<double>(kEndSecond)))
        return false;
    seconds = static_cast<int64_t>(exact);
    return true;
}

CTimeEx::Fields CTimeEx::GetFields() const
{
    int64_t seconds = 0;
    if (m_status != valid || !ToSecondCount(seconds))
        return {-1, -1, -1, -1, -1, -1};
    // Rounding was done on the whole value, so 23:59:59.6 becomes 00:00:00 of the next day and no
    // field can read 60.
    const int64_t day = FloorDiv(seconds, kSecondsPerDay);
    const int secondOfDay = static_cast<int>(seconds - day * kSecondsPerDay);
    Fields f{};
    CivilFromDay(day, f.year, f.month, f.day);
    f.hour = secondOfDay / 3600;
    f.minute = secondOfDay / 60 % 60;
    f.second = secondOfDay % 60;
    return f;
}

int CTimeEx::GetYear() const { return GetFields().year; }
int CTimeEx::GetMonth() const { return GetFields().month; }
int CTimeEx::GetDay() const { return GetFields().day; }
int CTimeEx::GetHour() const { return GetFields().hour; }
int CTimeEx::GetMinute() const { return GetFields().minute; }
int CTimeEx::GetSecond() const { return GetFields().second; }

std::string CTimeEx::Format(const char* pattern) const
{
    if (m_status == null)
        return {};
    if (m_status != valid)
        return "Invalid DateTime";
    const Fields f = GetFields();
    std::string text;
    for (const char* p = pattern; *p; ++p) {
        // A single '%' at the end of the pattern is copied as text, which also keeps the ++p below
        // from stepping past the terminator.
        if (*p != '%' || p[1] == '\0') {
            text += *p;
            continue;
        }
        switch (*++p) {
        case 'Y': text += std::to_string(f.year); break;
        case 'm': text += TwoDigits(f.month); break;
        case 'd': text += TwoDigits(f.day); break;
        case 'H': text += TwoDigits(f.hour); break;
        case 'M': text += TwoDigits(f.minute); break;
        case 'S': text += TwoDigits(f.second); break;
        case '%': text += '%'; break;
        // Unknown codes are printed unchanged, percent sign included.
        default: text += '%'; text += *p; break;
        }
    }
    return text;
}

std::string CTimeEx::GetText() const
{
    return IsValid() ? Format("%Y/%m/%d %H:%M:%S") : "----/--/-- --:--:--";
}

namespace {

// Orders like the field-by-field comparison: a value that cannot be
// converted reads as all fields -1, below every convertible one.
int64_t SecondKey(const CTimeEx& t)
{
    int64_t seconds = 0;
    return t.ToSecondCount(seconds) ? seconds : INT64_MIN;
}

} // namespace

bool CTimeEx::operator==(const CTimeEx& other) const
{
    if (m_status != other.m_status)
        return false;
    // Two values that share a status other than valid are equal whatever their m_dt.
    return m_status != valid || SecondKey(*this) == SecondKey(other);
}

bool CTimeEx::operator<(const CTimeEx& other) const
{
    // With either side not valid this is false in both directions, so a false result does not mean
    // "later or equal".
    return IsValid() && other.IsValid() && SecondKey(*this) < SecondKey(other);
}

bool CTimeEx::operator<=(const CTimeEx& other) const
{
    return IsValid() && other.IsValid() && SecondKey(*this) <= SecondKey(other);
}

int CTimeEx::Compare(const CTimeEx& a, const CTimeEx& b)
{
    // Different statuses give 1 whichever argument comes first.
    if (a.m_status != b.m_status)
        return 1;
    if (!a.IsValid())
        return 0;
    const int64_t ka = SecondKey(a);
    const int64_t kb = SecondKey(b);
    return ka == kb ? 0 : (ka < kb ? -1 : 1);
}

void CTimeEx::Normalize()
{
    int64_t seconds = 0;
    if (m_status != valid || !ToSecondCount(seconds)) {
        // A null time becomes invalid here too; m_dt is kept.
        m_status = invalid;
        return;
    }
    const int64_t day = FloorDiv(seconds, kSecondsPerDay);
    m_dt = DateFromDayAndSeconds(day, seconds - day * kSecondsPerDay);
}

void CTimeEx::AddDays(double days)
{
    // The sum is made on the continuous axis so it can cross 1899-12-30: 0.25 less half a day is
    // -0.25, stored as -1.75, which is 18:00 on 1899-12-29.
    m_dt = StoredDays(ContinuousDays(m_dt) + days);
}

CTimeEx CTimeEx::operator+(const CTimeSpanEx& span) const
{
    CTimeEx result(m_dt, valid);
    result += span;
    return result;
}

CTimeEx CTimeEx::operator-(const CTimeSpanEx& span) const
{
    CTimeEx result(m_dt, valid);
    result -= span;
    return result;
}

CTimeEx& CTimeEx::operator+=(const CTimeSpanEx& span)
{
    AddDays(span.m_span);
    // Must be set before Normalize, which then leaves the value alone. For a valid span, Normalize
    // rounds away the fraction error, so repeated additions do not let it build up, and rejects a
    // result outside the range.
    if (span.m_status != 0)
        m_status = invalid;
    Normalize();
    return *this;
}

CTimeEx& CTimeEx::operator-=(const CTimeSpanEx& span)
{
    AddDays(-span.m_span);
    if (span.m_status != 0)
        m_status = invalid;
    Normalize();
    return *this;
}

std::string FormatYmdHms(const CTimeEx& t)
{
    return t.GetText();
}

std::string FormatYmd(const CTimeEx& t)
{
    return t.IsValid() ? t.Format("%Y/%m/%d") : "----/--/--";
}

std::string FormatHms(const CTimeEx& t)
{
    return t.IsValid() ? t.Format("%H:%M:%S") : "--:--:--";
}

std::string FormatStamp(const CTimeEx& t)
{
    // There is no dash form here: Format's own texts for null and invalid come through.
    return t.Format("【%Y %m %d】(%H %M %S)");
}

std::string FormatJpYmdHm(const CTimeEx& t)
{
    char text[96];
    // A time that is not valid prints its fields as -1. Even five ints of full length fit in the
    // buffer.
    std::snprintf(text, sizeof text, "%4d年%2d月%2d日 %02d時%02d分", t.GetYear(), t.GetMonth(), t.GetDay(),
                  t.GetHour(), t.GetMinute());
    return text;
}

void SetToHour(CTimeEx& t, int hour)
{
    // Without a valid date the fields would read -1, so today's date is used. An hour outside 0 to
    // 23 still makes t invalid.
    if (!t.IsValid())
        t = CTimeEx();
    t.SetDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), hour, 0, 0);
}

CTimeEx MidnightOf(const CTimeEx& t)
{
    // The fields of an invalid time are -1, which the constructor refuses, so the result is
    // invalid too.
    return CTimeEx(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}
