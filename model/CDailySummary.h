#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/CMeasure.h"
#include "model/CTimeEx.h"
#include "model/TMeasureCache.h"

// One calendar day of one measurement, per channel: the lowest minimum, the
// highest maximum and the sum and count of the present values that read as
// numbers (a present value shown as OVER says nothing about the level).
// Only value rows (kind 0) of enabled channels count, and values that are not
// numbers are passed over; a channel without a value that day is empty there.
struct CDayValues {
    CDayValues();

    int64_t m_nDay = 0;   // whole days since 0001-01-01, the key
    CTimeEx m_tmDay;      // that day's midnight
    double m_dMin[8];     // +infinity while empty
    double m_dMax[8];     // -infinity while empty
    double m_dSum[8] = {};
    int32_t m_nMeanRows[8] = {};

    bool Has(int ch) const { return m_dMin[ch] <= m_dMax[ch]; }
    bool HasMean(int ch) const { return m_nMeanRows[ch] > 0; }
    double Mean(int ch) const { return m_dSum[ch] / m_nMeanRows[ch]; }
    // Takes in another day's values for the same date (two recordings on one day).
    void Merge(const CDayValues& other);
};

// The days a measurement covers, in ascending order; days without value rows
// are not there, so gaps stay gaps.
class CDailySummary {
public:
    static CDailySummary Of(const CMeasure& measure);

    std::vector<CDayValues> m_days;
    CTimeEx m_tmFirst = CTimeEx::Invalid();  // the first and last rows', of any kind
    CTimeEx m_tmLast = CTimeEx::Invalid();
};

// Daily summaries kept for the run, one per measurement of the store.
using CDailySummaryCache = TMeasureCache<CDailySummary>;

// The days of several summaries merged by date, ascending.
std::vector<CDayValues> MergeDays(const std::vector<std::shared_ptr<const CDailySummary>>& summaries);
