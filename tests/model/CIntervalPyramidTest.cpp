/*
 * Compares the pyramid's answers with a plain scan of the same rows, which serves as the
 * reference. Range gives the lowest and highest value of one field of one channel over a half-open
 * range of rows; HasBreak tells whether a line through those rows is interrupted. A long generated
 * recording tests many ranges, while a hand-made one of ten rows has answers that can be checked
 * by eye. Build must run before any question is asked, and again whenever other rows are to be
 * used.
 */
#include "model/CIntervalPyramid.h"
#include "tests/common/GeneratedIntervals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// What Range must answer, by looking at every row.
CEnvelope ScanEnvelope(const CIntervals& rows, int channel, int field, int first, int last)
{
    // The bounds start the wrong way round, so the first value replaces both. If no value counts,
    // lo stays above hi and the result is an empty envelope.
    double lo = INFINITY;
    double hi = -INFINITY;
    // The range is cut to the rows that exist: [-5, 20) becomes [0, 20), and a reversed range such
    // as [10, 3) gives no pass at all.
    for (int i = std::max(first, 0); i < std::min(last, rows.GetSize()); ++i) {
        const CInterval& row = rows.GetAt(i);
        if (row.m_nKind != CInterval::kindValues)
            continue;
        // Field 0 is m_dCur and 1 is m_dMin. Any other number falls through to m_dMax, so the scan
        // may only be asked for 0 to 2.
        const double v = field == 0 ? row.m_dCur[channel] : field == 1 ? row.m_dMin[channel] : row.m_dMax[channel];
        // NaN counts as no value: a range with nothing else in it gives an empty envelope.
        if (std::isnan(v))
            continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return lo <= hi ? CEnvelope{lo, hi, true} : CEnvelope{0.0, 0.0, false};
}

// What HasBreak must answer: an outage or recovery row in the range, or a
// step between two rows of the range longer than the interval.
bool ScanBreak(const CIntervals& rows, int first, int last)
{
    first = std::max(first, 0);
    for (int i = first; i < std::min(last, rows.GetSize()); ++i) {
        if (rows.GetAt(i).m_nKind != CInterval::kindValues)
            return true;
        // The step into the first row is not looked at, because the row before it lies outside the
        // range. That is why a single row right after a hole has no break.
        if (i > first) {
            // m_dt counts days, so the factor 86400 makes seconds. Rounding removes the small
            // error of the subtraction, which could otherwise turn exactly 60 seconds into
            // slightly more and report a break that isn't there.
            const double step = std::round((rows.GetAt(i).m_tm.m_dt - rows.GetAt(i - 1).m_tm.m_dt) * 86400.0);
            if (step > rows.m_nIntervalMin * 60.0)
                return true;
        }
    }
    return false;
}

void ExpectSameEnvelope(const CEnvelope& got, const CEnvelope& want, const std::string& where)
{
    EXPECT_EQ(got.any, want.any) << where;
    // The bounds only mean something when both sides found a value. They are compared exactly,
    // since the pyramid has to return values of the rows unchanged.
    if (got.any && want.any) {
        EXPECT_EQ(got.lo, want.lo) << where;
        EXPECT_EQ(got.hi, want.hi) << where;
    }
}

// The rows are generated once for all tests of this fixture, so no test may change them. Each test
// runs on its own fixture object and therefore builds its own pyramid.
class CIntervalPyramidLong : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_rows = new CIntervals;
        // 70,000 rows: four levels above the rows, the last blocks partial.
        FillGeneratedIntervals(*s_rows, 70000, {997, 4999, 777});
    }
    static void TearDownTestSuite()
    {
        delete s_rows;
        s_rows = nullptr;
    }
    void SetUp() override { m_pyramid.Build(*s_rows); }

    // Asks for 8 channels times 3 fields, 24 envelopes, and one break answer for the same range,
    // and names the range in every failure.
    void ExpectRange(int first, int last)
    {
        const std::string where = "[" + std::to_string(first) + ", " + std::to_string(last) + ")";
        for (int channel = 0; channel < 8; ++channel) {
            for (int field = 0; field < 3; ++field)
                ExpectSameEnvelope(m_pyramid.Range(channel, field, first, last),
                                   ScanEnvelope(*s_rows, channel, field, first, last),
                                   where + " ch" + std::to_string(channel) + " f" + std::to_string(field));
        }
        EXPECT_EQ(m_pyramid.HasBreak(first, last), ScanBreak(*s_rows, first, last)) << where;
    }

    static CIntervals* s_rows;
    CIntervalPyramid m_pyramid;
};

CIntervals* CIntervalPyramidLong::s_rows = nullptr;

TEST_F(CIntervalPyramidLong, RandomRangesOfEveryLengthMatchAScanOfTheRows)
{
    // The fixed seed repeats the same ranges on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    const int count = s_rows->GetSize();
    for (int n = 0; n < 400; ++n) {
        // Lengths spread evenly over the orders of magnitude.
        const double lengthExp = std::uniform_real_distribution<double>(0.0, std::log(count))(random);
        // The exponent runs from 0 to ln 70000, about 11.16, so the length is 1 to 70000, and 10
        // to 99 comes up about as often as 1000 to 9999. The length can't exceed count, which
        // keeps the upper limit for first at zero or more.
        const int length = static_cast<int>(std::exp(lengthExp));
        const int first = std::uniform_int_distribution<int>(0, count - length)(random);
        ExpectRange(first, first + length);
    }
}

TEST_F(CIntervalPyramidLong, RangesOnAndAcrossBlockBoundariesMatchAScan)
{
    const int count = s_rows->GetSize();
    // The boundaries are the powers of 16: 16, 256, 4096 and 65536. Ranges end exactly on them,
    // one row inside and one row beyond, so whole blocks are used alone and together with single
    // rows at either edge.
    const std::vector<std::pair<int, int>> cases = {
        {0, 0}, {5, 5}, {10, 3},                       // empty and reversed
        {0, 1}, {4999, 5000}, {5000, 5001},            // single rows: value, outage, recovery
        {4999, 5001}, {4998, 5003},                    // across an outage and its recovery
        {996, 998}, {997, 998},                        // across a hole, and its first row alone
        {0, 16}, {16, 32}, {15, 17}, {0, 256}, {256, 4096}, {4096, 65536},
        {1, 4095}, {255, 4097}, {4095, 65537}, {65536, count}, {0, count},
        {count - 1, count}, {count - 17, count}, {-5, 20}, {count - 3, count + 10},
    };
    for (const auto& [first, last] : cases)
        ExpectRange(first, last);
}

TEST_F(CIntervalPyramidLong, OnlyOutageRowsGiveNoEnvelopeAndBadArgumentsNone)
{
    EXPECT_FALSE(m_pyramid.Range(0, 0, 4999, 5001).any);  // outage and recovery rows only
    // Channels run from 0 to 7 and fields from 0 to 2; numbers just outside give an empty
    // envelope.
    EXPECT_FALSE(m_pyramid.Range(8, 0, 0, 100).any);
    EXPECT_FALSE(m_pyramid.Range(0, 3, 0, 100).any);
    EXPECT_FALSE(m_pyramid.Range(-1, 0, 0, 100).any);
    // The same rows do hold values, so the three empty answers above come from the bad arguments.
    EXPECT_TRUE(m_pyramid.Range(0, 0, 0, 100).any);
}

TEST_F(CIntervalPyramidLong, UsesAtMostAQuarterOfTheRowsMemory)
{
    const double rowsBytes = static_cast<double>(s_rows->GetSize()) * sizeof(CInterval);
    EXPECT_LE(static_cast<double>(m_pyramid.MemoryBytes()), rowsBytes / 4);
    EXPECT_GT(static_cast<double>(m_pyramid.MemoryBytes()), rowsBytes / 20);  // it does hold levels
}

// Rows at minutes 0, 1, 2, 7 (a hole), 8, an outage at 9, its recovery at
// 10, then 11, 12 and one at 13 min 1 s (one second too late).
CIntervals SmallRecording()
{
    CIntervals rows;
    rows.m_nIntervalMin = 1;
    const int64_t start = 1388534400;
    const struct {
        int64_t offset;
        CInterval::Kind kind;
    } plan[] = {{0, CInterval::kindValues},     {60, CInterval::kindValues},       {120, CInterval::kindValues},
                {420, CInterval::kindValues},   {480, CInterval::kindValues},      {540, CInterval::kindOutage},
                {600, CInterval::kindRecovery}, {660, CInterval::kindValues},      {720, CInterval::kindValues},
                {781, CInterval::kindValues}};
    for (const auto& p : plan) {
        CInterval row;
        row.m_nKind = p.kind;
        row.m_tm = CTimeEx::FromUnixSeconds(start + p.offset);
        // The value equals the row's offset in seconds, so a bound names the row it came from: 480
        // is row 4, 660 is row 7.
        row.m_dCur[0] = static_cast<double>(p.offset);
        rows.Put(row);
    }
    return rows;
}

TEST(CIntervalPyramid, BreaksAtHolesOutagesAndRecoveries)
{
    const CIntervals rows = SmallRecording();
    CIntervalPyramid pyramid;
    pyramid.Build(rows);
    const struct {
        int first;
        int last;
        bool broken;
    } cases[] = {
        {0, 3, false},  // three rows a minute apart
        {2, 4, true},   // the five-minute hole
        {3, 5, false},  // after the hole
        {3, 4, false},  // the row after the hole alone
        {4, 6, true},   // up to the outage row
        {5, 6, true},   // the outage row alone
        {6, 7, true},   // the recovery row alone
        {6, 8, true},   // from the recovery row
        {7, 9, false},  // after the recovery
        {8, 10, true},  // 61 seconds
        {0, 0, false},
        {4, 2, false},
        {0, 10, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pyramid.HasBreak(c.first, c.last), c.broken) << c.first << ", " << c.last;
        // The scan is held against the same table, which checks the reference the long recording
        // relies on.
        EXPECT_EQ(ScanBreak(rows, c.first, c.last), c.broken) << c.first << ", " << c.last;
    }
    const CEnvelope around = pyramid.Range(0, 0, 4, 8);
    EXPECT_TRUE(around.any);
    EXPECT_EQ(around.lo, 480.0);  // the outage and recovery rows' values are not plotted
    EXPECT_EQ(around.hi, 660.0);
}

TEST(CIntervalPyramid, LineBreakRuleBetweenTwoRows)
{
    const auto row = [](int64_t offset, CInterval::Kind kind) {
        CInterval r;
        r.m_nKind = kind;
        r.m_tm = CTimeEx::FromUnixSeconds(1388534400 + offset);
        return r;
    };
    const CInterval a = row(0, CInterval::kindValues);
    // 15 minutes are 900 seconds: a step of exactly one interval still joins the rows, one second
    // more breaks the line.
    EXPECT_FALSE(CIntervalPyramid::BreaksBetween(a, row(900, CInterval::kindValues), 15));
    EXPECT_TRUE(CIntervalPyramid::BreaksBetween(a, row(901, CInterval::kindValues), 15));
    EXPECT_TRUE(CIntervalPyramid::BreaksBetween(a, row(60, CInterval::kindOutage), 15));
    // The recovery row breaks the line as the earlier of the two as well, although the step is
    // only 60 seconds.
    EXPECT_TRUE(CIntervalPyramid::BreaksBetween(row(-60, CInterval::kindRecovery), a, 15));
    // An interval of 0 allows no step, so even one second is a break.
    EXPECT_TRUE(CIntervalPyramid::BreaksBetween(a, row(1, CInterval::kindValues), 0));
    CInterval invalid = a;
    invalid.m_tm = CTimeEx::Invalid();
    // With an invalid time there is no step to measure, and the rows count as not joined.
    EXPECT_TRUE(CIntervalPyramid::BreaksBetween(a, invalid, 15));
}

TEST(CIntervalPyramid, BuildReplacesAndClearEmpties)
{
    CIntervals longer;
    FillGeneratedIntervals(longer, 1000, {0, 0, 0});
    const CIntervals small = SmallRecording();
    CIntervalPyramid pyramid;
    pyramid.Build(longer);
    EXPECT_GT(pyramid.MemoryBytes(), 1000u);
    pyramid.Build(small);
    // The range goes far beyond the ten rows now built, so values left over from the 1000 rows
    // before could widen the envelope.
    const CEnvelope all = pyramid.Range(0, 0, 0, 1000);
    EXPECT_EQ(all.lo, 0.0);
    EXPECT_EQ(all.hi, 781.0);
    pyramid.Clear();
    EXPECT_FALSE(pyramid.Range(0, 0, 0, 1000).any);
    EXPECT_FALSE(pyramid.HasBreak(0, 1000));
    EXPECT_EQ(pyramid.MemoryBytes(), 0u);
}

} // namespace
