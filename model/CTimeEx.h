#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// Seconds in a day: the one day length of every day arithmetic (the graphs'
// clock has no daylight saving either).
inline constexpr int32_t kSecondsPerDay = 86400;

// A span of time as a day count; the system builds spans from seconds only.
struct CTimeSpanEx {
    static constexpr double kMaxDays = 3615897.0;

    double m_span = 0.0;  // days
    int32_t m_status = 0; // 0 valid, 1 invalid

    static CTimeSpanEx FromSeconds(int64_t seconds);
};

// Local wall-clock date-time held as an OLE automation date: days since
// 1899-12-30, the fraction being the time of day. For days before
// 1899-12-30 the integer part is negative while the fraction still counts
// forward from midnight (-1.25 is 1899-12-29 06:00). Values compare and
// calculate at one-second resolution.
class CTimeEx {
public:
    enum Status : int32_t { valid = 0, invalid = 1, null = 2 };

    double m_dt = 0.0;
    int32_t m_status = valid;

    // The current local time, to the second.
    CTimeEx();
    constexpr CTimeEx(double dt, Status status) : m_dt(dt), m_status(status) {}
    CTimeEx(int year, int month, int day, int hour, int minute, int second);

    static constexpr CTimeEx Invalid() { return CTimeEx(0.0, invalid); }
    // The local wall-clock time of a system time, to the second; invalid
    // when the system cannot convert it.
    static CTimeEx FromSystemTime(std::time_t t);
    // 1970-01-01 00:00:00 plus the given seconds, the same value as adding
    // CTimeSpanEx::FromSeconds to it, found with whole-second arithmetic.
    static CTimeEx FromUnixSeconds(int64_t seconds);

    bool IsValid() const { return m_status == valid; }

    // Valid only when the six fields read back unchanged.
    void SetDateTime(int year, int month, int day, int hour, int minute, int second);

    // Calendar fields rounded to the nearest second; -1 when not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // strftime-like %Y %m %d %H %M %S; "" when null, "Invalid DateTime" when invalid.
    std::string Format(const char* pattern) const;
    std::string GetText() const;

    bool operator==(const CTimeEx& other) const;
    bool operator!=(const CTimeEx& other) const { return !(*this == other); }
    bool operator<(const CTimeEx& other) const;
    bool operator>(const CTimeEx& other) const { return other < *this; }
    bool operator<=(const CTimeEx& other) const;
    bool operator>=(const CTimeEx& other) const { return other <= *this; }

    // -1, 0 or 1 with the rules of the operators above: equal first, then earlier.
    static int Compare(const CTimeEx& a, const CTimeEx& b);

    CTimeEx operator+(const CTimeSpanEx& span) const;
    CTimeEx operator-(const CTimeSpanEx& span) const;
    CTimeEx& operator+=(const CTimeSpanEx& span);
    CTimeEx& operator-=(const CTimeSpanEx& span);

    // Rounds the value to its whole second (invalid stays invalid).
    void Normalize();

    // Seconds since 0001-01-01 of the value rounded to the second; false when
    // the value lies outside the representable range.
    bool ToSecondCount(int64_t& seconds) const;

private:
    struct Fields {
        int year, month, day, hour, minute, second;
    };
    Fields GetFields() const;
    void AddDays(double days);
};

std::string FormatYmdHms(const CTimeEx& t);
std::string FormatYmd(const CTimeEx& t);
std::string FormatHms(const CTimeEx& t);
std::string FormatStamp(const CTimeEx& t);
std::string FormatJpYmdHm(const CTimeEx& t);
void SetToHour(CTimeEx& t, int hour);
// The midnight that starts t's day.
CTimeEx MidnightOf(const CTimeEx& t);
