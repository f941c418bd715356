#pragma once
// Small measurements for the sheet tests, built field by field.
#include "model/CMeasure.h"

#include <initializer_list>

inline void EnableChannels(CMeasure& measure, std::initializer_list<int> channels)
{
    for (int ch = 0; ch < 8; ++ch)
        measure.m_bChUse[ch] = 0;
    for (const int number : channels)
        measure.m_bChUse[number - 1] = 1;
}

// A row at 2024-05-01 10:mm; every channel's values are base + channel index
// (present), base - 1 + index (minimum) and base + 1 + index (maximum).
inline CInterval& AddRow(CMeasure& measure, int minute, double base, int kind = CInterval::kindValues)
{
    CIntervals& rows = measure.m_intervals;
    CInterval& row = rows.ElementAt(rows.FindOrAdd(CTimeEx(2024, 5, 1, 10, minute, 0)));
    row.m_nKind = kind;
    for (int ch = 0; ch < 8; ++ch) {
        row.m_dCur[ch] = base + ch;
        row.m_dMin[ch] = base - 1 + ch;
        row.m_dMax[ch] = base + 1 + ch;
    }
    return row;
}

inline CTrigger MakeTrigger(int number, int channel, CTimeEx occur, CTimeEx recover)
{
    CTrigger trigger;
    trigger.m_nNo = number;
    trigger.m_nChOccur = channel;
    trigger.m_nChRecover = channel;
    trigger.m_tmOccur = occur;
    trigger.m_tmRecover = recover;
    for (int ch = 0; ch < 8; ++ch) {
        trigger.m_dOccur[ch] = 100 * channel + ch;
        trigger.m_dRecover[ch] = 100 * channel + 50 + ch;
    }
    return trigger;
}

inline CTimeEx At(int hour, int minute, int second = 0)
{
    return CTimeEx(2024, 5, 1, hour, minute, second);
}

// Every derived collection (orders, groups, outage rows) built anew.
inline void DeriveAll(CMeasure& measure)
{
    measure.BuildTriggersTm();
    measure.BuildGrpStd(true, nullptr);
    measure.BuildOutages();
    measure.BuildGrpRecv();
    measure.BuildGrpTime();
}

// Triggers in record order, with settings 10, 20, ... 80 mA, and all that derives from them.
inline void SetTriggers(CMeasure& measure, std::initializer_list<CTrigger> triggers)
{
    measure.m_triggers.RemoveAll();
    for (int ch = 0; ch < 8; ++ch)
        measure.m_triggers.m_dSetting[ch] = 10.0 * (ch + 1);
    for (const CTrigger& trigger : triggers)
        measure.m_triggers.Add(trigger);
    DeriveAll(measure);
}
