#pragma once
// Long generated recordings for tests and benchmarks: rows a minute apart
// (or as the shape says) from 2014-01-01 with values that wander, a few holes
// in the recording and a few outages with their recoveries.
#include <cmath>
#include <cstdint>

#include "model/CInterval.h"
#include "model/CTimeEx.h"

struct GeneratedIntervalsShape {
    int holeEvery = 0;      // rows between five-minute holes (0: none)
    int outageEvery = 0;    // rows between an outage row and its recovery row (0: none)
    int nanEvery = 0;       // rows between values that are not numbers (0: none)
    int intervalMin = 1;    // minutes from row to row; holes are five intervals long
};

inline void FillGeneratedIntervals(CIntervals& rows, int count, const GeneratedIntervalsShape& shape = {1000, 5000, 0},
                                   std::uint32_t seed = 1)
{
    rows.RemoveAll();
    rows.m_nIntervalMin = shape.intervalMin;
    rows.m_nFreqHz = 60;
    rows.Reserve(count);
    const int64_t start = 1388534400;  // 2014-01-01 00:00:00
    int64_t seconds = start;
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        CInterval row;
        if (shape.holeEvery > 0 && i > 0 && i % shape.holeEvery == 0)
            seconds += 5 * 60 * shape.intervalMin;
        if (shape.outageEvery > 0 && i > 0 && i % shape.outageEvery == 0)
            row.m_nKind = CInterval::kindOutage;
        else if (shape.outageEvery > 0 && i > 1 && i % shape.outageEvery == 1)
            row.m_nKind = CInterval::kindRecovery;
        row.m_tm = CTimeEx::FromUnixSeconds(seconds);
        for (int ch = 0; ch < 8; ++ch) {
            const double wave = 20.0 + 15.0 * std::sin(static_cast<double>(i) / (500.0 + 37.0 * ch));
            const double present = wave + 10.0 * next();
            row.m_dCur[ch] = present;
            row.m_dMin[ch] = present - 5.0 * next();
            row.m_dMax[ch] = present + 5.0 * next();
        }
        if (shape.nanEvery > 0 && i % shape.nanEvery == shape.nanEvery - 1)
            row.m_dCur[i % 8] = std::nan("");
        rows.Put(row);
        seconds += 60 * shape.intervalMin;
    }
}
