#include <gtest/gtest.h>

#include "model/CRecordingStats.h"
#include "tests/model/StatsRecording.h"

// Worked by hand: CH1's maximum 30 comes twice, the earlier row keeps it;
// CH2's present value OVER at 10:02 is left out of the mean and counted,
// and its maximum reads OVER. The outage row's values count for nothing.
TEST(RecordingStatsTest, FiguresOfEachEnabledChannel)
{
    const CMeasure m = HandWorkedRecording();
    const auto stats = RecordingStats(m);
    ASSERT_EQ(stats.size(), 2u);

    EXPECT_EQ(stats[0].m_nCh, 1);
    EXPECT_DOUBLE_EQ(stats[0].m_dMax, 30);
    EXPECT_EQ(stats[0].m_tmMax, CTimeEx(2024, 8, 17, 10, 0, 0));
    EXPECT_DOUBLE_EQ(stats[0].Mean(), 20);
    EXPECT_EQ(stats[0].m_nOver, 0);
    EXPECT_EQ(stats[0].m_nOutages, 2);
    EXPECT_EQ(stats[0].m_nTriggers, 1);

    EXPECT_EQ(stats[1].m_nCh, 2);
    EXPECT_DOUBLE_EQ(stats[1].m_dMax, 2500);
    EXPECT_EQ(stats[1].m_tmMax, CTimeEx(2024, 8, 17, 10, 2, 0));
    EXPECT_DOUBLE_EQ(stats[1].Mean(), 6);
    EXPECT_EQ(stats[1].m_nOver, 1);
    EXPECT_EQ(stats[1].m_nOutages, 2);
    EXPECT_EQ(stats[1].m_nTriggers, 2);
}

TEST(RecordingStatsTest, ChosenChannelsInTheirOrderAndOnlyEnabledOnes)
{
    const CMeasure m = Recording({{0, 0, 1, 1, 2, 2}});
    const auto stats = RecordingStats(m, {2, 5, 1});
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].m_nCh, 2);
    EXPECT_EQ(stats[1].m_nCh, 1);
}

// No value row: no mean and no time for the maximum; no enabled channel: no figures.
TEST(RecordingStatsTest, RecordingsWithoutValuesOrChannels)
{
    const auto onlyOutages = RecordingStats(Recording({{0, 2, 5, 5, 5, 5}}));
    ASSERT_EQ(onlyOutages.size(), 2u);
    EXPECT_FALSE(onlyOutages[0].HasMean());
    EXPECT_FALSE(onlyOutages[0].m_tmMax.IsValid());
    EXPECT_EQ(onlyOutages[0].m_nOutages, 1);

    CMeasure noChannel = Recording({{0, 0, 5, 5, 5, 5}});
    noChannel.m_bChUse[0] = noChannel.m_bChUse[1] = 0;
    EXPECT_TRUE(RecordingStats(noChannel).empty());
}
