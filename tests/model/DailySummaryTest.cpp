#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/CDailySummary.h"

namespace {

struct Row {
    int day, hour, minute;
    int kind;
    double cur, min, max;
};

// CH1 and CH3 enabled; CH3 reads the CH1 values doubled.
std::shared_ptr<CMeasure> Measure(std::initializer_list<Row> rows)
{
    auto m = std::make_shared<CMeasure>();
    m->m_bChUse[0] = m->m_bChUse[2] = 1;
    for (const Row& r : rows) {
        CInterval row;
        row.m_tm = CTimeEx(2024, 8, r.day, r.hour, r.minute, 0);
        row.m_nKind = r.kind;
        for (int ch = 0; ch < 8; ++ch) {
            const double f = ch == 2 ? 2.0 : 1.0;
            row.m_dCur[ch] = r.cur * f;
            row.m_dMin[ch] = r.min * f;
            row.m_dMax[ch] = r.max * f;
        }
        m->m_intervals.Put(row);
    }
    return m;
}

} // namespace

// Days split at local midnight; outage and recovery rows, disabled channels
// and days without rows leave no trace; an OVER present value counts for the
// maximum but not the mean.
TEST(DailySummaryTest, DaysSplitAtMidnightAndSkipWhatIsNoLevel)
{
    const auto m = Measure({
        {17, 23, 0, 0, 10, 8, 12},
        {17, 23, 30, 2, 900, 900, 900},  // outage row
        {18, 0, 0, 1, 800, 800, 800},    // recovery row
        {18, 0, 30, 0, 20, 5, 30},
        {18, 12, 0, 0, 2401, 15, 2500},  // present value OVER
        {20, 9, 0, 0, 4, 3, 6},          // after a day without rows
    });
    const CDailySummary s = CDailySummary::Of(*m);
    ASSERT_EQ(s.m_days.size(), 3u);
    EXPECT_EQ(s.m_days[0].m_tmDay, CTimeEx(2024, 8, 17, 0, 0, 0));
    EXPECT_EQ(s.m_days[1].m_tmDay, CTimeEx(2024, 8, 18, 0, 0, 0));
    EXPECT_EQ(s.m_days[2].m_tmDay, CTimeEx(2024, 8, 20, 0, 0, 0));
    EXPECT_EQ(s.m_days[1].m_nDay - s.m_days[0].m_nDay, 1);
    EXPECT_EQ(s.m_days[2].m_nDay - s.m_days[1].m_nDay, 2);

    const struct {
        int day, ch;
        double min, max, mean;
    } expected[] = {
        {0, 0, 8, 12, 10}, {0, 2, 16, 24, 20},
        {1, 0, 5, 2500, 20}, {1, 2, 10, 5000, 40},
        {2, 0, 3, 6, 4},
    };
    for (const auto& e : expected) {
        const CDayValues& d = s.m_days[static_cast<size_t>(e.day)];
        ASSERT_TRUE(d.Has(e.ch)) << e.day << " CH" << e.ch + 1;
        EXPECT_DOUBLE_EQ(d.m_dMin[e.ch], e.min) << e.day << " CH" << e.ch + 1;
        EXPECT_DOUBLE_EQ(d.m_dMax[e.ch], e.max) << e.day << " CH" << e.ch + 1;
        ASSERT_TRUE(d.HasMean(e.ch));
        EXPECT_DOUBLE_EQ(d.Mean(e.ch), e.mean) << e.day << " CH" << e.ch + 1;
    }
    for (int ch : {1, 3, 4, 5, 6, 7})
        EXPECT_FALSE(s.m_days[0].Has(ch)) << ch;
}

TEST(DailySummaryTest, ValuesThatAreNoNumbersArePassedOver)
{
    const auto m = Measure({{17, 1, 0, 0, std::nan(""), std::nan(""), std::nan("")}, {17, 2, 0, 0, 6, 5, 7}});
    const CDailySummary s = CDailySummary::Of(*m);
    const CDayValues& d = s.m_days.at(0);
    EXPECT_DOUBLE_EQ(d.m_dMin[0], 5);
    EXPECT_DOUBLE_EQ(d.m_dMax[0], 7);
    EXPECT_DOUBLE_EQ(d.Mean(0), 6);
}

TEST(DailySummaryTest, AMeasurementWithoutValueRowsHasNoDays)
{
    EXPECT_TRUE(CDailySummary::Of(CMeasure()).m_days.empty());
    EXPECT_TRUE(CDailySummary::Of(*Measure({{17, 1, 0, 2, 1, 1, 1}})).m_days.empty());
}

// Two recordings on the same day make one day: the wider band, the mean over
// both recordings' rows.
TEST(DailySummaryTest, RecordingsOfOneDayMerge)
{
    const auto morning = Measure({{17, 8, 0, 0, 10, 9, 11}, {17, 9, 0, 0, 20, 19, 21}});
    const auto evening = Measure({{17, 20, 0, 0, 60, 1, 61}, {18, 1, 0, 0, 7, 7, 7}});
    const auto summaryOf = [](const auto& m) { return std::make_shared<const CDailySummary>(CDailySummary::Of(*m)); };
    const auto days = MergeDays({summaryOf(morning), summaryOf(evening)});
    EXPECT_EQ(summaryOf(evening)->m_tmFirst, CTimeEx(2024, 8, 17, 20, 0, 0));
    EXPECT_EQ(summaryOf(evening)->m_tmLast, CTimeEx(2024, 8, 18, 1, 0, 0));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_DOUBLE_EQ(days[0].m_dMin[0], 1);
    EXPECT_DOUBLE_EQ(days[0].m_dMax[0], 61);
    EXPECT_DOUBLE_EQ(days[0].Mean(0), 30);
    EXPECT_DOUBLE_EQ(days[1].Mean(0), 7);
}

// The cache answers for a measurement as the store holds it: the same one
// again (or through a copy of the place) is not worked out again, a changed
// one is, and entries of measurements that have gone are dropped.
TEST(DailySummaryTest, CacheIsKeyedByTheMeasurementAsStored)
{
    CDailySummaryCache cache;
    CMeasures place;
    place.Put(*Measure({{17, 8, 0, 0, 10, 9, 11}}));
    const auto first = cache.Get(place, 0);
    const CMeasures copy = place;
    EXPECT_EQ(cache.Get(copy, 0), first);

    place.ElementAt(0).m_intervals.ElementAt(0).m_dMax[0] = 99;
    const auto second = cache.Get(place, 0);
    EXPECT_NE(second, first);
    EXPECT_DOUBLE_EQ(second->m_days[0].m_dMax[0], 99);
    EXPECT_EQ(cache.Count(), 2);

    CMeasures other;
    other.Put(*Measure({{18, 8, 0, 0, 1, 1, 1}}));
    place = other;
    cache.Get(other, 0);
    EXPECT_EQ(cache.Count(), 2) << "the copy still holds the first; the changed one has gone";
    EXPECT_DOUBLE_EQ(first->m_days[0].m_dMax[0], 11);  // a summary handed out stays whole
}
