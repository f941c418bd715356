/*
 * Finds the largest recovery value among the triggers' own occurring channels, never less than
 * 0.0.
 */
#include "model/CTrigger.h"

#include <algorithm>

double CTriggers::GetMaxValue() const
{
    double maxValue = 0.0;
    for (const CTrigger& trigger : *this) {
        const int ch = trigger.OccurIndex();
        if (ch >= 0)
            maxValue = std::max(maxValue, trigger.m_dRecover[ch]);
    }
    return maxValue;
}
