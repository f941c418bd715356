#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/CInterval.h"

// The values of one channel and field over a run of rows: lowest and highest
// value. any is false when no value row in the run holds a number.
struct CEnvelope {
    double lo;
    double hi;
    bool any;
};

// Min/max levels over the interval rows of one measurement, so that a graph
// can ask for the envelope of any run of rows, and whether a line break lies
// in it, in a time that grows with the logarithm of the run's length.
//
// Level k (k >= 1) holds, for each of the 24 series (8 channels x present,
// minimum, maximum), the lowest and highest value of each block of
// kFactor^k rows, and per block whether a line break lies in it. Only value
// rows (kind 0) contribute values; outage and recovery rows are breaks. The
// rows themselves serve as the finest level, so the pyramid refers to them:
// Build again (or Clear) before the rows change or go away.
class CIntervalPyramid {
public:
    static constexpr int kFactor = 16;  // each level 16x coarser
    static constexpr int kChannels = 8;
    static constexpr int kFields = 3;   // present, minimum, maximum

    // Replaces the previous content.
    void Build(const CIntervals& rows);
    void Clear();

    // field: 0 present (m_dCur), 1 minimum (m_dMin), 2 maximum (m_dMax);
    // rows [first, last) by index, clamped to the rows there are.
    CEnvelope Range(int channel, int field, int first, int last) const;
    // True when a line break lies inside rows [first, last): between two rows
    // of the range, or an outage or recovery row in it.
    bool HasBreak(int first, int last) const;
    std::size_t MemoryBytes() const;

    // Whether a line drawn from one row to the next is broken: either is an
    // outage or recovery row, or the time between them, in whole seconds,
    // exceeds the measurement interval.
    static bool BreaksBetween(const CInterval& previous, const CInterval& next, int intervalMin);

private:
    static constexpr int kSeries = kChannels * kFields;

    struct Level {
        int count = 0;                 // blocks
        std::vector<double> bounds;    // [series][block] -> lo, hi
        std::vector<std::uint8_t> breaks;  // per block: m_breakBefore set on any of its rows
    };

    void BuildFirstLevel();
    void BuildLevelAbove(const Level& below);
    // Calls unit(level, index) for the fewest whole blocks (level 0: rows)
    // that together cover [first, last).
    template <class Unit>
    void Cover(int first, int last, Unit unit) const;

    const CIntervals* m_rows = nullptr;
    int m_count = 0;
    // Per row i: a line from row i - 1 to row i is broken (row 0: its own kind).
    std::vector<std::uint8_t> m_breakBefore;
    std::vector<Level> m_levels;  // m_levels[0] is level 1
};
