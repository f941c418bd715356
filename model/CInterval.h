#pragma once
#include <cstdint>

#include "model/CTimeEx.h"
#include "model/TTContainers.h"

// One row of interval data, or one outage row.
class CInterval {
public:
    enum Kind : int32_t { kindValues = 0, kindRecovery = 1, kindOutage = 2 };

    int32_t m_nKind = kindValues;
    CTimeEx m_tm = CTimeEx::Invalid();
    double m_dCur[8] = {};
    double m_dMin[8] = {};
    double m_dMax[8] = {};
};

// Interval and outage rows keyed by time, with the measurement settings the
// recorder reports alongside them.
class CIntervals : public TTKeyArray<CTimeEx, CInterval> {
public:
    enum Cycle : int32_t { cycleFast = 1, cycleSlow = 2 };

    int32_t m_nIntervalMin = 0;
    int32_t m_nFreqHz = 0;
    int32_t m_nCycle = cycleSlow;

    int Compare(const CTimeEx& a, const CTimeEx& b) const override { return CTimeEx::Compare(a, b); }

    // Largest maximum over all rows and channels, 0.0 when empty.
    double GetMaxValue() const;

protected:
    const CTimeEx& KeyOf(const CInterval& element) const override { return element.m_tm; }
};
