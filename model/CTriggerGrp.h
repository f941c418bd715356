#pragma once
#include <cstdint>
#include <vector>

#include "model/CTrigger.h"
#include "model/ILogSink.h"

// Triggers that recovered in the same second, shown together: the first
// trigger's fields plus, per channel, the times of the group's trigger there.
class CTriggerGrp : public CTrigger {
    static constexpr CTimeEx kNoTime = CTimeEx::Invalid();

public:
    CTriggerGrp() = default;
    explicit CTriggerGrp(const CTrigger& trigger) : CTrigger(trigger) {}

    CTimeEx m_tmOccurCh[8] = {kNoTime, kNoTime, kNoTime, kNoTime, kNoTime, kNoTime, kNoTime, kNoTime};
    CTimeEx m_tmRecoverCh[8] = {kNoTime, kNoTime, kNoTime, kNoTime, kNoTime, kNoTime, kNoTime, kNoTime};
    int32_t m_bMerged = 0;

    // Display lines of the group: 2, or 3 when merged.
    int LineCount() const { return m_bMerged == 1 ? 3 : 2; }
};

class CTriggerGrps : public TTArray<CTriggerGrp> {
public:
    double m_dSetting[8] = {};

    // Orders the triggers by recovery time and, when grouping, merges those
    // recovering in the same second; diagnostics go to log.
    void GroupByRecovery(const CTriggers& triggers, bool grouping, ILogSink* log);

    // One group per trigger, in the order given.
    template <class TRIGGERS>
    void OneGroupPerTrigger(const double (&setting)[8], const TRIGGERS& triggers)
    {
        CopySetting(setting);
        RemoveAll();
        m_lineStarts.clear();
        Reserve(triggers.GetSize());
        for (const CTrigger& trigger : triggers)
            Add(CTriggerGrp(trigger));
    }

    int LineCount(int first, int last) const;
    // Group holding display line `line` and the line within it; 0 beyond the end.
    // A binary search over the groups' first lines: the trigger list asks for
    // every visible row.
    int LineToGroup(int line, int* pSub) const;
    // First group recovering at or after t; the last index when none, -1 when empty.
    int FindLastTo(const CTimeEx& t) const;
    // First group to print from t; the last index when none, -1 when empty.
    int FindFirstFrom(const CTimeEx& t) const;

private:
    void CopySetting(const double (&setting)[8]);
    void OrderByRecovery(const CTriggers& triggers);
    void NormalizeTimes();
    void MergeSameRecovery(ILogSink* log);
    bool TryMerge(CTriggerGrp& group, const CTriggerGrp& other, ILogSink* log);
    // First display line of every group and, last, the line count. Kept until
    // the number of groups changes; the builders above, which alone merge
    // groups, start it afresh.
    const std::vector<int>& LineStarts() const;

    mutable std::vector<int> m_lineStarts;
};
