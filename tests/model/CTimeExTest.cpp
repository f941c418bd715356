/*
 * Checks the date type, which pairs a day count m_dt, zero at 1899-12-30 with the time as its
 * fraction, with a status. Dates are made from calendar parts, from raw day counts and by adding
 * spans of seconds to 1970-01-01, then compared by text, by field or by day count. Several tests
 * compare m_dt exactly, because different ways to the same second must store the same number.
 * Dates run from year 100 to 9999, and results outside turn invalid.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "model/CTimeEx.h"

namespace {

CTimeEx At(int y, int mo, int d, int h, int mi, int s)
{
    return CTimeEx(y, mo, d, h, mi, s);
}

CTimeEx Invalid()
{
    return CTimeEx::Invalid();
}

// Null is a status apart from valid and invalid. The day count can't show it, since 0.0 is itself
// a real date, 1899-12-30.
CTimeEx Null()
{
    return CTimeEx(0.0, CTimeEx::null);
}

const CTimeEx kEpoch = At(1970, 1, 1, 0, 0, 0);

} // namespace

TEST(CTimeEx, RecordSecondsGiveThatExactSecond)
{
    const CTimeEx t = kEpoch + CTimeSpanEx::FromSeconds(1408233600);
    EXPECT_EQ(t.GetText(), "2014/08/17 00:00:00");
    const CTimeEx later = kEpoch + CTimeSpanEx::FromSeconds(1408233600 + 59);
    EXPECT_EQ(later.GetText(), "2014/08/17 00:00:59");
    // 59 seconds have no exact binary fraction of a day, so this holds only if adding a span and
    // building from parts round the same way.
    EXPECT_EQ(later.m_dt, At(2014, 8, 17, 0, 0, 59).m_dt);
}

TEST(CTimeEx, RecordSecondsAfter2038Work)
{
    // 4102444800 is above 2147483647, the largest signed 32-bit number, so the seconds must stay
    // 64 bits wide all the way.
    const CTimeEx t = kEpoch + CTimeSpanEx::FromSeconds(int64_t{4102444800});
    EXPECT_EQ(t.GetText(), "2100/01/01 00:00:00");
}

TEST(CTimeEx, SetDateTimeValidatesByReadBack)
{
    struct Case {
        int y, mo, d, h, mi, s;
        bool valid;
    };
    // A part that is too large is refused, not carried over: 30 February doesn't become 2 March.
    // 1900 has no 29 February, being divisible by 100 but not by 400, while 2000 has one.
    const Case cases[] = {
        {2014, 8, 17, 10, 30, 15, true}, {2014, 2, 30, 0, 0, 0, false}, {2014, 13, 1, 0, 0, 0, false},
        {2014, 4, 31, 0, 0, 0, false},   {2014, 4, 30, 24, 0, 0, false}, {2014, 4, 30, 0, 60, 0, false},
        {2014, 4, 30, 0, 0, 60, false},  {-1, -1, -1, -1, -1, -1, false}, {2016, 2, 29, 0, 0, 0, true},
        {2015, 2, 29, 0, 0, 0, false},   {1900, 2, 29, 0, 0, 0, false},  {2000, 2, 29, 0, 0, 0, true},
        {100, 1, 1, 0, 0, 0, true},      {99, 12, 31, 0, 0, 0, false},   {9999, 12, 31, 23, 59, 59, true},
        {10000, 1, 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const CTimeEx t = At(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.IsValid(), c.valid) << c.y << '-' << c.mo << '-' << c.d << ' ' << c.h << ':' << c.mi << ':' << c.s;
        if (c.valid) {
            EXPECT_EQ(t.GetYear(), c.y);
            EXPECT_EQ(t.GetMonth(), c.mo);
            EXPECT_EQ(t.GetDay(), c.d);
            EXPECT_EQ(t.GetHour(), c.h);
            EXPECT_EQ(t.GetMinute(), c.mi);
            EXPECT_EQ(t.GetSecond(), c.s);
        }
    }
}

TEST(CTimeEx, StoredDayCountFoldsTheFractionBefore1899_12_30)
{
    struct Case {
        CTimeEx t;
        double dt;
    };
    // Before day 0 the sign belongs to the whole days only, and the fraction still counts forward
    // from midnight. 06:00 on 1899-12-29 is day -1 plus a quarter, stored as -1.25 and not as
    // -0.75.
    const Case cases[] = {
        {At(1899, 12, 30, 0, 0, 0), 0.0},
        {At(1899, 12, 30, 12, 0, 0), 0.5},
        {At(1900, 1, 1, 0, 0, 0), 2.0},
        {At(1899, 12, 29, 6, 0, 0), -1.25},
        {At(1899, 12, 29, 0, 0, 0), -1.0},
        {At(1899, 12, 28, 18, 0, 0), -2.75},
        {At(1970, 1, 1, 0, 0, 0), 25569.0},
        {At(100, 1, 1, 0, 0, 0), -657434.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.t.m_dt, c.dt) << c.t.GetText();
    EXPECT_EQ(CTimeEx(-1.25, CTimeEx::valid).GetText(), "1899/12/29 06:00:00");
}

TEST(CTimeEx, FieldsRoundToTheNearestSecond)
{
    const double tenOClock = At(2014, 8, 17, 10, 0, 0).m_dt;
    EXPECT_EQ(CTimeEx(tenOClock + 0.4 / 86400, CTimeEx::valid).GetSecond(), 0);
    EXPECT_EQ(CTimeEx(tenOClock + 0.6 / 86400, CTimeEx::valid).GetSecond(), 1);
    // 0.4 seconds before ten is 09:59:59.6, and rounding it must carry through seconds and minutes
    // into the hour.
    EXPECT_EQ(CTimeEx(tenOClock - 0.4 / 86400, CTimeEx::valid).GetText(), "2014/08/17 10:00:00");
    // 1e8 days lie far beyond year 9999, so the fields answer -1 although the status given is
    // valid.
    EXPECT_EQ(CTimeEx(1e8, CTimeEx::valid).GetYear(), -1);
    EXPECT_EQ(Invalid().GetYear(), -1);
    EXPECT_EQ(Invalid().GetSecond(), -1);
}

TEST(CTimeEx, ComparesToTheSecondWithStatusRules)
{
    const double tenOClock = At(2014, 8, 17, 10, 0, 0).m_dt;
    // a and b lie 0.3 seconds apart but both round to 10:00:00, so they must compare as equal.
    const CTimeEx a(tenOClock + 0.1 / 86400, CTimeEx::valid);
    const CTimeEx b(tenOClock + 0.4 / 86400, CTimeEx::valid);
    const CTimeEx later = At(2014, 8, 17, 10, 0, 1);
    struct Case {
        const char* name;
        CTimeEx x, y;
        bool eq, lt, gt, le, ge;
    };
    // Two dates with the same status other than valid are equal, yet <= and >= are false for them.
    // So x <= y can't be rewritten as !(x > y), nor as x < y || x == y.
    const Case cases[] = {
        {"same second", a, b, true, false, false, true, true},
        {"earlier", a, later, false, true, false, true, false},
        {"later", later, a, false, false, true, false, true},
        {"invalid vs valid", Invalid(), a, false, false, false, false, false},
        {"valid vs invalid", a, Invalid(), false, false, false, false, false},
        {"two invalid", Invalid(), Invalid(), true, false, false, false, false},
        {"two null", Null(), Null(), true, false, false, false, false},
        {"invalid vs null", Invalid(), Null(), false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.x == c.y, c.eq) << c.name;
        EXPECT_EQ(c.x != c.y, !c.eq) << c.name;
        EXPECT_EQ(c.x < c.y, c.lt) << c.name;
        EXPECT_EQ(c.x > c.y, c.gt) << c.name;
        EXPECT_EQ(c.x <= c.y, c.le) << c.name;
        EXPECT_EQ(c.x >= c.y, c.ge) << c.name;
    }
}

TEST(CTimeEx, SpanArithmeticIgnoresTheDateStatus)
{
    const CTimeSpanEx minute = CTimeSpanEx::FromSeconds(60);
    // The day count is good and only the status is invalid. The + operator makes a valid date from
    // the count, while += keeps the status, so the two forms can't replace each other for such a
    // date.
    CTimeEx invalid(At(2014, 8, 17, 10, 0, 0).m_dt, CTimeEx::invalid);
    const CTimeEx sum = invalid + minute;
    EXPECT_TRUE(sum.IsValid());
    EXPECT_EQ(sum.GetText(), "2014/08/17 10:01:00");
    invalid += minute;
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_EQ((At(2014, 8, 17, 10, 0, 0) - minute).GetText(), "2014/08/17 09:59:00");
}

TEST(CTimeEx, SpanArithmeticCrosses1899_12_30)
{
    const CTimeSpanEx second = CTimeSpanEx::FromSeconds(1);
    const CTimeEx before = At(1899, 12, 30, 0, 0, 0) - second;
    EXPECT_EQ(before.GetText(), "1899/12/29 23:59:59");
    EXPECT_EQ(before.m_dt, At(1899, 12, 29, 23, 59, 59).m_dt);
    CTimeEx t = At(1899, 12, 29, 6, 0, 0);
    // The stored -1.25 can't simply be added to: -1.25 + 0.75 would give -0.5. It first has to
    // become the true distance -0.75, and then 18 hours lead exactly to 0.
    t += CTimeSpanEx::FromSeconds(18 * 3600);
    EXPECT_EQ(t.m_dt, 0.0);
    t -= CTimeSpanEx::FromSeconds(2 * 86400);
    EXPECT_EQ(t.GetText(), "1899/12/28 00:00:00");
}

TEST(CTimeEx, OutOfRangeResultsAreInvalid)
{
    // About 4.6 million days are already refused as a span, before any date is involved.
    EXPECT_FALSE(CTimeSpanEx::FromSeconds(int64_t{400000000000}).m_status == 0);
    // These seconds are some 9,500 years, which counted from 1970 lead past year 9999.
    EXPECT_FALSE((kEpoch + CTimeSpanEx::FromSeconds(int64_t{300000000000})).IsValid());
    EXPECT_FALSE((At(100, 1, 1, 0, 0, 0) - CTimeSpanEx::FromSeconds(1)).IsValid());
    EXPECT_TRUE((At(9999, 12, 31, 23, 59, 58) + CTimeSpanEx::FromSeconds(1)).IsValid());
    EXPECT_FALSE((At(9999, 12, 31, 23, 59, 59) + CTimeSpanEx::FromSeconds(1)).IsValid());
}

TEST(CTimeEx, TextForms)
{
    const CTimeEx t = At(2014, 8, 7, 9, 5, 3);
    struct Case {
        std::string actual, expected;
    };
    // One-digit parts show the padding: the Japanese form fills month and day with a blank but
    // hour and minute with a zero. Invalid dates give dashes, a fixed text or the -1 of the
    // fields, depending on the function, and a null date gives an empty text.
    const Case cases[] = {
        {t.GetText(), "2014/08/07 09:05:03"},
        {FormatYmdHms(t), "2014/08/07 09:05:03"},
        {FormatYmd(t), "2014/08/07"},
        {FormatHms(t), "09:05:03"},
        {FormatStamp(t), "【2014 08 07】(09 05 03)"},
        {FormatJpYmdHm(t), "2014年 8月 7日 09時05分"},
        {t.Format("%Y%m%d%H%M%S %%"), "20140807090503 %"},
        {Invalid().GetText(), "----/--/-- --:--:--"},
        {FormatYmdHms(Invalid()), "----/--/-- --:--:--"},
        {FormatYmd(Invalid()), "----/--/--"},
        {FormatHms(Invalid()), "--:--:--"},
        {FormatStamp(Invalid()), "Invalid DateTime"},
        {FormatJpYmdHm(Invalid()), "  -1年-1月-1日 -1時-1分"},
        {Null().Format("%Y"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(CTimeEx, SetToHourKeepsTheDate)
{
    CTimeEx t = At(2014, 8, 17, 10, 35, 12);
    SetToHour(t, 6);
    EXPECT_EQ(t.GetText(), "2014/08/17 06:00:00");
    CTimeEx unknown = Invalid();
    // Setting the hour turns an invalid date into a valid one. Only its hour and minute are fixed
    // here, not which day it gets.
    SetToHour(unknown, 0);
    EXPECT_TRUE(unknown.IsValid());
    EXPECT_EQ(unknown.GetHour(), 0);
    EXPECT_EQ(unknown.GetMinute(), 0);
}

TEST(CTimeEx, DefaultIsTheCurrentLocalSecond)
{
    const CTimeEx now;
    EXPECT_TRUE(now.IsValid());
    EXPECT_GE(now.GetYear(), 2024);
    CTimeEx copy = now;
    // Normalizing changes nothing, so the default time must already be stored as a whole second.
    copy.Normalize();
    EXPECT_EQ(copy.m_dt, now.m_dt);
}

TEST(CTimeEx, FromUnixSecondsEqualsAddingTheSpanToTheEpoch)
{
    // Whole days, the second before each, both ends of the representable
    // range and beyond them, and times before 1899-12-30.
    const int64_t kFirst = -59011459200; // 0100-01-01 00:00:00
    const int64_t kEnd = 253402300800;   // 10000-01-01 00:00:00
    // -2209161600 is 25569 days before 1970, day 0 of the count, and one second less is where the
    // fraction starts to fold. kFirst and kEnd - 1 are the last seconds still valid at either end.
    const int64_t cases[] = {0,          -1,         1,           86399,       86400,    -86400,
                             -86401,     1408233600, 4102444800,  -2209161600, -2209161601,
                             -2209075201, kFirst,     kFirst - 1,  kEnd - 1,    kEnd,     kEnd + 86400,
                             kFirst - 86400, INT64_MAX, INT64_MIN + 1};
    for (const int64_t seconds : cases) {
        const CTimeEx expected = kEpoch + CTimeSpanEx::FromSeconds(seconds);
        const CTimeEx t = CTimeEx::FromUnixSeconds(seconds);
        EXPECT_EQ(t.m_status, expected.m_status) << seconds;
        // The day count is compared only for valid dates; for the others the status alone has to
        // agree.
        if (expected.IsValid()) {
            EXPECT_EQ(t.m_dt, expected.m_dt) << seconds;
        }
    }
}
