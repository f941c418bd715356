/*
 * Builds a filled CMeasures whose values follow from the loop indexes, so a test can work out what
 * any cell should hold. BuildDerived comes last, because the derived orders are made from the rows
 * and triggers set before it.
 */
#pragma once
#include "model/CMeasures.h"

// A measurement name with two measurements that use every block: rows with
// an outage and its recovery, triggers two of which recover in the same
// second, and the derived orders.
inline CMeasures SampleMeasures(const std::string& name = "測定Ａ")
{
    CMeasures measures;
    measures.m_strName = name;
    measures.m_strChName[0] = "盤１";
    measures.m_strChName[7] = "ch8 ﾃｽﾄ";
    for (int k = 0; k < 2; ++k) {
        CMeasure& m = measures.ElementAt(measures.FindOrAdd(CTimeEx(2014, 8, 17 + k, 10, 0, 0)));
        m.m_bChUse[0] = m.m_bChUse[1] = m.m_bChUse[5] = 1;
        m.m_intervals.m_nIntervalMin = 15;
        m.m_intervals.m_nFreqHz = 60;
        m.m_intervals.m_nCycle = CIntervals::cycleSlow;
        for (int r = 0; r < 6; ++r) {
            // Four rows make an hour, so r = 3 gives 10:45, r = 4 gives 11:00 and r = 5 gives
            // 11:15.
            CInterval& row = m.m_intervals.ElementAt(m.m_intervals.FindOrAdd(CTimeEx(2014, 8, 17 + k, 10 + r / 4, 15 * (r % 4), 0)));
            row.m_nKind = r == 3 ? CInterval::kindOutage : r == 4 ? CInterval::kindRecovery : CInterval::kindValues;
            for (int ch = 0; ch < 8; ++ch) {
                row.m_dCur[ch] = r + ch + 0.5;
                row.m_dMin[ch] = r;
                // No maximum is below 2401, the value from which ValueText writes OVER; the last
                // row reaches 2401 + 5 * 7 = 2436.
                row.m_dMax[ch] = 2401 + r * ch;
            }
        }
        for (int ch = 0; ch < 8; ++ch)
            m.m_triggers.m_dSetting[ch] = 10.0 * (ch + 1);
        // The first two triggers recover together at 10:20 and the third alone at 10:40.
        const int recoverMinute[] = {20, 20, 40};
        for (int t = 0; t < 3; ++t) {
            CTrigger trigger;
            trigger.m_nNo = 16 + t;
            trigger.m_nChOccur = 1 + t;
            trigger.m_nChRecover = 1 + t;
            trigger.m_tmOccur = CTimeEx(2014, 8, 17 + k, 10, 10 + t, 0);
            trigger.m_tmRecover = CTimeEx(2014, 8, 17 + k, 10, recoverMinute[t], 0);
            for (int ch = 0; ch < 8; ++ch) {
                trigger.m_dOccur[ch] = 1000 + ch + t;
                trigger.m_dRecover[ch] = ch;
            }
            m.m_triggers.Add(trigger);
        }
    }
    measures.BuildDerived(true, nullptr);
    return measures;
}
