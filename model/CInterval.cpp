/*
 * Scans the maxima of rows of every kind; a NaN loses its comparison.
 */
#include "model/CInterval.h"

#include <algorithm>

double CIntervals::GetMaxValue() const
{
    double maxValue = 0.0;
    for (int i = 0; i < GetCount(); ++i) {
        for (const double value : GetAt(i).m_dMax)
            maxValue = std::max(maxValue, value);
    }
    return maxValue;
}
