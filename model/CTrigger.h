#pragma once
#include <cstdint>

#include "model/CTimeEx.h"
#include "model/TTContainers.h"

// One excursion of a channel above its setting.
class CTrigger {
public:
    int32_t m_nNo = 0;
    int32_t m_nChOccur = 0;   // 1-8
    int32_t m_nChRecover = 0; // 1-8, 0 until the recovery
    CTimeEx m_tmOccur = CTimeEx::Invalid();
    CTimeEx m_tmRecover = CTimeEx::Invalid();
    double m_dOccur[8] = {};
    double m_dRecover[8] = {};

    // 0-based index of the occurring channel, or -1 when it names none.
    int OccurIndex() const { return m_nChOccur >= 1 && m_nChOccur <= 8 ? m_nChOccur - 1 : -1; }
};

// Element of the occurrence-ordered copy: the same fields as CTrigger.
class CTriggerTm : public CTrigger {
public:
    CTriggerTm() = default;
    explicit CTriggerTm(const CTrigger& trigger) : CTrigger(trigger) {}
};

// Triggers in record order, with the channel settings.
class CTriggers : public TTArray<CTrigger> {
public:
    double m_dSetting[8] = {};

    // Largest recovery value of the occurring channel, 0.0 when empty.
    double GetMaxValue() const;
};

// Triggers ordered by occurrence time; equal times keep the search's placing.
class CTriggersTm : public TTSortArray<CTriggerTm> {
public:
    int Compare(const CTriggerTm& a, const CTriggerTm& b) const override
    {
        return CTimeEx::Compare(a.m_tmOccur, b.m_tmOccur);
    }
};
