#include "model/ValueText.h"

#include <cmath>
#include <cstdint>
#include <limits>

// A long of 32 bits, as on Windows, on every platform: a value at or below
// its least (or not a number) shows as that least value.
std::string ValueText(double value)
{
    if (IsOver(value))
        return "OVER";
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    if (std::isnan(value) || value <= static_cast<double>(kLeast))
        return std::to_string(kLeast);
    return std::to_string(static_cast<int32_t>(std::trunc(value)));
}

std::string OccurValueText(const CTrigger& trigger, int ch)
{
    return ValueText(trigger.m_dOccur[ch]);
}

std::string RecoverValueText(const CTrigger& trigger, int ch)
{
    return ValueText(trigger.m_dRecover[ch]);
}
