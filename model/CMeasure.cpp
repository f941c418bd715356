/*
 * Holds one recording block and derives further collections from its rows and triggers. The Build
 * methods read m_intervals and m_triggers, so those must be filled first; BuildGrpTime also reads
 * m_triggersTm and therefore has to follow BuildTriggersTm.
 */
#include "model/CMeasure.h"

CMeasure::CMeasure()
{
    Reset();
}

void CMeasure::Reset()
{
    m_tmStart.m_status = CTimeEx::invalid;
    for (int32_t& use : m_bChUse)
        use = 0;
    m_intervals.RemoveAll();
    m_outages.RemoveAll();
    m_triggers.RemoveAll();
    m_triggersTm.RemoveAll();
    m_triggersTm.Reserve(m_triggers.GetSize());
    m_grpStd.RemoveAll();
}

void CMeasure::GetTimeRange(CTimeEx& first, CTimeEx& last) const
{
    // Rows replace the caller's values, and triggers can then only widen them. Without rows, the
    // triggers are compared with what the caller passed in.
    if (m_intervals.GetCount() > 0) {
        first = m_intervals.GetAt(0).m_tm;
        last = m_intervals.GetAt(m_intervals.GetCount() - 1).m_tm;
    }
    if (m_triggers.GetSize() > 0) {
        const CTimeEx& firstOccur = m_triggers.GetAt(0).m_tmOccur;
        const CTimeEx& lastRecover = m_triggers.GetAt(m_triggers.GetSize() - 1).m_tmRecover;
        if (first > firstOccur)
            first = firstOccur;
        if (last < lastRecover)
            last = lastRecover;
    }
}

int CMeasure::GetUsedChannel(int n) const
{
    for (int ch = 0; ch < 8; ++ch) {
        // n counts down only on used channels, thanks to the short circuit: with 0, 2 and 5 in
        // use, n = 1 returns 2.
        if (m_bChUse[ch] != 0 && n-- == 0)
            return ch;
    }
    return -1;
}

void CMeasure::BuildTriggersTm()
{
    m_triggersTm.RemoveAll();
    for (const CTrigger& trigger : m_triggers)
        m_triggersTm.Add(CTriggerTm(trigger));
}

void CMeasure::BuildGrpStd(bool grouping, ILogSink* log)
{
    m_grpStd.GroupByRecovery(m_triggers, grouping, log);
}

void CMeasure::BuildOutages()
{
    m_outages.RemoveAll();
    for (int i = 0; i < m_intervals.GetCount(); ++i) {
        const CInterval& row = m_intervals.GetAt(i);
        // Takes recovery rows as well as outage rows.
        if (row.m_nKind != CInterval::kindValues)
            m_outages.ElementAt(m_outages.FindOrAdd(row.m_tm)) = row;
    }
}

void CMeasure::BuildGrpRecv()
{
    m_grpRecv.OneGroupPerTrigger(m_triggers.m_dSetting, m_triggers);
}

void CMeasure::BuildGrpTime()
{
    m_grpTime.OneGroupPerTrigger(m_triggers.m_dSetting, m_triggersTm);
}
