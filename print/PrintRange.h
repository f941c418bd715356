#pragma once
#include "model/CMeasure.h"
#include "model/CTimeEx.h"

// The time range a print job may cover, and the checks of a chosen range.
namespace PrintRange {

// The available range of a measurement: both ends start at now, then the
// first and last interval row and the first and last trigger widen them.
void Available(const CMeasure& measure, CTimeEx& start, CTimeEx& end);

// The message for a chosen range, or nullptr when it may be printed: the
// start must be earlier than the end (to the second) and both inside the
// available range.
const char* Check(const CTimeEx& from, const CTimeEx& to, const CTimeEx& availableStart,
                  const CTimeEx& availableEnd);

inline constexpr const char* kBadOrder = "指定の範囲は正しくありません";
inline constexpr const char* kStartOutside = "指定の開始日時は範囲外です";
inline constexpr const char* kEndOutside = "指定の終了日時は範囲外です";

} // namespace PrintRange
