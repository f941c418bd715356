#pragma once
#include <string>

#include "model/CTrigger.h"

// "OVER" from 2401 on, otherwise the value truncated toward zero as a 32-bit
// integer.
std::string ValueText(double value);
std::string OccurValueText(const CTrigger& trigger, int ch);
std::string RecoverValueText(const CTrigger& trigger, int ch);
