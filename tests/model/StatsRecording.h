#pragma once
// A small recording whose statistics are worked out by hand in the tests
// that use it (RecordingStatsTest, the statistics table).
#include <initializer_list>

#include "model/CMeasure.h"

struct StatsRow {
    int minute;
    int kind;
    double cur1, max1, cur2, max2;
};

// CH1 and CH2 enabled, rows at 10:mm on 2024-08-17 (another day when given),
// one trigger per detecting channel listed.
inline CMeasure Recording(std::initializer_list<StatsRow> rows, std::initializer_list<int> detecting = {},
                          int day = 17)
{
    CMeasure m;
    m.m_tmStart = CTimeEx(2024, 8, day, 10, 0, 0);
    m.m_bChUse[0] = m.m_bChUse[1] = 1;
    for (const StatsRow& r : rows) {
        CInterval row;
        row.m_tm = CTimeEx(2024, 8, day, 10, r.minute, 0);
        row.m_nKind = r.kind;
        row.m_dCur[0] = r.cur1;
        row.m_dMin[0] = r.cur1;
        row.m_dMax[0] = r.max1;
        row.m_dCur[1] = r.cur2;
        row.m_dMin[1] = r.cur2;
        row.m_dMax[1] = r.max2;
        m.m_intervals.Put(row);
    }
    for (int ch : detecting) {
        CTrigger t;
        t.m_nChOccur = ch;
        m.m_triggers.Add(t);
    }
    return m;
}

// The recording RecordingStatsTest works out by hand: CH1's maximum 30 comes
// twice (the earlier row keeps it), CH2's present value at 10:02 reads OVER,
// two outage rows, triggers detected by CH2, CH1, CH2 and CH9.
inline CMeasure HandWorkedRecording()
{
    return Recording(
        {
            {0, 0, 10, 30, 5, 6},
            {1, 2, 999, 999, 999, 999},  // outage
            {2, 0, 20, 30, 2401, 2500},
            {3, 1, 0, 0, 0, 0},          // recovery
            {4, 0, 30, 25, 7, 8},
            {5, 2, 0, 0, 0, 0},          // outage
        },
        {2, 1, 2, 9});
}
