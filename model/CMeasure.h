#pragma once
#include <cstdint>

#include "model/CInterval.h"
#include "model/CTimeEx.h"
#include "model/CTrigger.h"
#include "model/CTriggerGrp.h"
#include "model/ILogSink.h"

// One measurement block received from the recorder, keyed by its start.
class CMeasure {
public:
    CMeasure();

    CTimeEx m_tmStart;
    int32_t m_bChUse[8] = {};
    CIntervals m_intervals;
    CTriggers m_triggers;
    CTriggersTm m_triggersTm;
    CTriggerGrps m_grpStd;
    CIntervals m_outages;
    CTriggerGrps m_grpRecv;
    CTriggerGrps m_grpTime;

    // Empties the recorded data for the next block; settings stay.
    void Reset();
    // Widens [first, last] to the rows and the first and last trigger.
    void GetTimeRange(CTimeEx& first, CTimeEx& last) const;
    // Index of the (n+1)-th used channel, -1 when there are fewer.
    int GetUsedChannel(int n) const;

    // The derived collections, one pass each.
    void BuildTriggersTm();
    void BuildGrpStd(bool grouping, ILogSink* log);
    void BuildOutages();
    void BuildGrpRecv();
    void BuildGrpTime();
};
