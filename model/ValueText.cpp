#include "model/ValueText.h"

#include <climits>
#include <cmath>

std::string ValueText(double value)
{
    if (IsOver(value))
        return "OVER";
    if (std::isnan(value) || value <= static_cast<double>(LONG_MIN))
        return std::to_string(LONG_MIN);
    return std::to_string(static_cast<long>(std::trunc(value)));
}

std::string OccurValueText(const CTrigger& trigger, int ch)
{
    return ValueText(trigger.m_dOccur[ch]);
}

std::string RecoverValueText(const CTrigger& trigger, int ch)
{
    return ValueText(trigger.m_dRecover[ch]);
}
