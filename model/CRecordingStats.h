#pragma once
#include <cstdint>
#include <vector>

#include "model/CMeasure.h"
#include "model/CTimeEx.h"
#include "model/TMeasureCache.h"

// What one channel of one recording comes to: the figures a place's history
// is judged by.
struct CChannelStats {
    int m_nCh = 0;          // 1-8
    double m_dMax = 0.0;    // largest maximum, the interval sheet's rule
    CTimeEx m_tmMax = CTimeEx::Invalid();
    double m_dMeanSum = 0.0;
    int32_t m_nMeanRows = 0; // value rows whose present value reads as a number
    int32_t m_nOver = 0;     // value rows whose present value reads as OVER
    int32_t m_nOutages = 0;  // outage rows of the recording
    int32_t m_nTriggers = 0; // triggers this channel detected

    bool HasMean() const { return m_nMeanRows > 0; }
    double Mean() const { return m_dMeanSum / m_nMeanRows; }
};

// The enabled channels among channels (1-8, in the order given; every
// enabled channel when empty) with their figures over the whole recording.
std::vector<CChannelStats> RecordingStats(const CMeasure& measure, const std::vector<int>& channels = {});

// The figures of every enabled channel of a recording, worked out once and
// kept per measurement object (CRecordingStatsCache).
struct CRecordingFigures {
    static CRecordingFigures Of(const CMeasure& measure) { return {RecordingStats(measure)}; }
    // The channels RecordingStats(measure, channels) gives, in that order.
    std::vector<CChannelStats> Chosen(const std::vector<int>& channels) const;

    std::vector<CChannelStats> m_channels;
};
using CRecordingStatsCache = TMeasureCache<CRecordingFigures>;
