/*
 * Builds measurements for the print tests whose values can be worked out from row and channel
 * numbers. Rows fills a whole measurement through AddRow; a test may then add triggers, and calls
 * GroupTriggers once they are all in.
 */
#pragma once
#include <initializer_list>

#include "model/CMeasure.h"

// Small measurements for the print tests: rows every 15 minutes from
// 2014/08/17 10:00:00, outage rows after them, triggers built into groups.
namespace PrintTestData {

inline CTimeEx At(int hour, int minute, int second = 0, int day = 17)
{
    return CTimeEx(2014, 8, day, hour, minute, second);
}

inline CTimeEx RowTime(int r)
{
    // r counts from 0 in steps of 900 s, so row 2 is 10:30:00 and row 60 is 01:00:00 on the next
    // day.
    return CTimeEx(2014, 8, 17, 10, 0, 0) + CTimeSpanEx::FromSeconds(900LL * r);
}

inline void EnableChannels(CMeasure& m, std::initializer_list<int> channels)
{
    // Clearing first leaves just the listed channels on. They are numbered 1 to 8 and stored at ch
    // - 1.
    for (int& use : m.m_bChUse)
        use = 0;
    for (int ch : channels)
        m.m_bChUse[ch - 1] = 1;
}

inline CInterval& AddRow(CMeasure& m, const CTimeEx& t, int kind = CInterval::kindValues)
{
    CInterval& row = m.m_intervals.ElementAt(m.m_intervals.FindOrAdd(t));
    row.m_nKind = kind;
    return row;
}

// rows value rows, then outages outage/recovery rows one second apart after them.
inline CMeasure Rows(int rows, int outages = 0, std::initializer_list<int> channels = {1, 2, 3, 4, 5, 6, 7, 8})
{
    CMeasure m;
    m.m_tmStart = RowTime(0);
    EnableChannels(m, channels);
    m.m_intervals.m_nIntervalMin = 15;
    m.m_intervals.m_nFreqHz = 50;
    for (int r = 0; r < rows; ++r) {
        CInterval& row = AddRow(m, RowTime(r));
        for (int ch = 0; ch < 8; ++ch) {
            row.m_dCur[ch] = 10 * ch + r % 7;
            row.m_dMin[ch] = ch + 0.5;
            row.m_dMax[ch] = 20 * ch + r % 11;
        }
    }
    // With rows = 2 the outage rows stand at 10:30:01, 10:30:02 and so on, past the last value row
    // at 10:15:00.
    for (int k = 0; k < outages; ++k)
        AddRow(m, RowTime(rows) + CTimeSpanEx::FromSeconds(k + 1),
               k % 2 == 0 ? CInterval::kindOutage : CInterval::kindRecovery);
    m.BuildOutages();
    return m;
}

inline CTrigger Trigger(int ch, const CTimeEx& occur, const CTimeEx& recover)
{
    CTrigger t;
    t.m_nChOccur = ch;
    t.m_nChRecover = ch;
    t.m_tmOccur = occur;
    t.m_tmRecover = recover;
    for (int c = 0; c < 8; ++c) {
        // c counts from 0 but ch from 1: a trigger on CH2 holds 112 for CH2 (c = 1) and 162 for
        // CH7 (c = 6).
        t.m_dOccur[c] = 100 + 10 * c + ch;
        t.m_dRecover[c] = 200 + 10 * c + ch;
    }
    return t;
}

inline void GroupTriggers(CMeasure& m)
{
    m.BuildGrpStd(true, nullptr);
}

} // namespace PrintTestData
