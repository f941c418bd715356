#pragma once
#include <string>

#include "model/CTrigger.h"

// Whether a value reads as "OVER": the recorder's range ends below 2401 mA.
inline bool IsOver(double value) { return value >= 2401.0; }

// "OVER" from 2401 on, otherwise the value truncated toward zero as a 32-bit
// integer.
std::string ValueText(double value);
std::string OccurValueText(const CTrigger& trigger, int ch);
std::string RecoverValueText(const CTrigger& trigger, int ch);
