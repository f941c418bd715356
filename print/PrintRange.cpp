/*
 * Works out the period a measurement can be printed for and tests a chosen period against it,
 * handing back the message of the first rule broken.
 */
#include "print/PrintRange.h"

namespace PrintRange {

void Available(const CMeasure& measure, CTimeEx& start, CTimeEx& end)
{
    // One value is copied to both ends, so they start from the same instant.
    start = CTimeEx();
    end = start;
    measure.GetTimeRange(start, end);
}

const char* Check(const CTimeEx& from, const CTimeEx& to, const CTimeEx& availableStart,
                  const CTimeEx& availableEnd)
{
    // Order is tested first, and equal times are refused too.
    if (!(from < to))
        return kBadOrder;
    if (from < availableStart)
        return kStartOutside;
    if (to > availableEnd)
        return kEndOutside;
    return nullptr;
}

} // namespace PrintRange
