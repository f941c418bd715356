#include "model/CTriggerGrp.h"

#include <cstdio>
#include <string>

namespace {

void WriteLog(ILogSink* log, const std::string& text)
{
    if (log)
        log->WriteLine(text);
}

void FillInvalid(CTimeEx (&times)[8])
{
    for (CTimeEx& t : times)
        t = CTimeEx::Invalid();
}

} // namespace

CTriggerGrp::CTriggerGrp()
{
    FillInvalid(m_tmOccurCh);
    FillInvalid(m_tmRecoverCh);
}

CTriggerGrp::CTriggerGrp(const CTrigger& trigger) : CTrigger(trigger)
{
    FillInvalid(m_tmOccurCh);
    FillInvalid(m_tmRecoverCh);
}

void CTriggerGrps::CopySetting(const double (&setting)[8])
{
    for (int i = 0; i < 8; ++i)
        m_dSetting[i] = setting[i];
}

void CTriggerGrps::GroupByRecovery(const CTriggers& triggers, bool grouping, ILogSink* log)
{
    CopySetting(triggers.m_dSetting);
    RemoveAll();
    OrderByRecovery(triggers);
    if (!grouping) {
        WriteLog(log, "トリガー復帰時刻によるグルーピングしない");
        return;
    }
    MergeSameRecovery(log);
}

// Insertion before the first group recovering later; stable for equal times,
// and a trigger without recovery goes to the end.
void CTriggerGrps::OrderByRecovery(const CTriggers& triggers)
{
    Reserve(triggers.GetSize());
    for (const CTrigger& trigger : triggers) {
        int pos = 0;
        while (pos < GetSize() && !(trigger.m_tmRecover < GetAt(pos).m_tmRecover))
            ++pos;
        InsertAt(pos, CTriggerGrp(trigger));
    }
}

void CTriggerGrps::MergeSameRecovery(ILogSink* log)
{
    for (int k = 0; k < GetSize() - 1; ++k) {
        CTriggerGrp& group = ElementAt(k);
        group.m_tmOccur.Normalize();
        group.m_tmRecover.Normalize();
        const int c = group.OccurIndex();
        if (c >= 0) {
            group.m_tmOccurCh[c] = group.m_tmOccur;
            group.m_tmRecoverCh[c] = group.m_tmRecover;
        }
        for (int j = k + 1; j < GetSize();) {
            CTriggerGrp& other = ElementAt(j);
            other.m_tmOccur.Normalize();
            other.m_tmRecover.Normalize();
            if (ElementAt(k).m_tmRecover == other.m_tmRecover && TryMerge(ElementAt(k), other, log))
                RemoveAt(j);
            else
                ++j;
        }
    }
}

bool CTriggerGrps::TryMerge(CTriggerGrp& group, const CTriggerGrp& other, ILogSink* log)
{
    const int d = other.OccurIndex();
    if (d < 0) {
        WriteLog(log, "復帰同時刻の一元化にて発生トリガCHが存在しない，復帰時刻=" + FormatStamp(other.m_tmRecover));
        return false;
    }
    if (group.m_tmOccurCh[d].IsValid()) {
        WriteLog(log, "復帰同時刻の一元化にて発生CHが重複している，CH=" + std::to_string(d + 1) + "（発生=" +
                          FormatStamp(other.m_tmOccur) + " 復帰=" + FormatStamp(other.m_tmRecover) +
                          "）｜先行発生=" + FormatStamp(group.m_tmOccurCh[d]));
        return false;
    }
    group.m_bMerged = 1;
    group.m_tmOccurCh[d] = other.m_tmOccur;
    group.m_tmRecoverCh[d] = other.m_tmRecover;
    group.m_dOccur[d] = other.m_dOccur[d];
    if (other.m_dRecover[d] > group.m_dRecover[d])
        group.m_dRecover[d] = other.m_dRecover[d];
    return true;
}

int CTriggerGrps::LineCount(int first, int last) const
{
    int lines = 0;
    for (int i = first; i <= last; ++i)
        lines += GetAt(i).LineCount();
    return lines;
}

int CTriggerGrps::LineToGroup(int line, int* pSub) const
{
    int start = 0;
    for (int i = 0; line >= 0 && i < GetSize(); ++i) {
        const int count = GetAt(i).LineCount();
        if (line < start + count) {
            if (pSub)
                *pSub = line - start;
            return i;
        }
        start += count;
    }
    if (pSub)
        *pSub = 0;
    return 0;
}

int CTriggerGrps::FindLastTo(const CTimeEx& t) const
{
    for (int i = 0; i < GetSize(); ++i) {
        const CTimeEx& recover = GetAt(i).m_tmRecover;
        if (recover.IsValid() && !(recover < t))
            return i;
    }
    return GetSize() - 1;
}

// Groups are ordered by recovery, so the first group still running at t (not
// recovered before it, or not recovered at all) is where printing starts.
int CTriggerGrps::FindFirstFrom(const CTimeEx& t) const
{
    for (int i = 0; i < GetSize(); ++i) {
        const CTimeEx& recover = GetAt(i).m_tmRecover;
        if (!recover.IsValid() || !(recover < t))
            return i;
    }
    return GetSize() - 1;
}
