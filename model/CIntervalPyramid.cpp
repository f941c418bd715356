/*
 * Builds min/max blocks over a measurement's rows and answers range queries from them. Build first
 * flags the breaks between neighbouring rows, then condenses rows into level 1 and each level into
 * the next. Range and HasBreak both walk their run through Cover, which hands them single rows at
 * the ragged ends and large blocks in between. Level 0 is read from the rows themselves through
 * m_rows, so they must outlive the queries.
 */
#include "model/CIntervalPyramid.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// Widens [lo, hi] by v; a NaN compares false both ways and is left out.
inline void Widen(double& lo, double& hi, double v)
{
    if (v < lo)
        lo = v;
    if (v > hi)
        hi = v;
}

bool IsValueRow(const CInterval& row)
{
    return row.m_nKind == CInterval::kindValues;
}

const double* FieldValues(const CInterval& row, int field)
{
    return field == 0 ? row.m_dCur : field == 1 ? row.m_dMin : row.m_dMax;
}

} // namespace

bool CIntervalPyramid::BreaksBetween(const CInterval& previous, const CInterval& next, int intervalMin)
{
    if (!IsValueRow(previous) || !IsValueRow(next))
        return true;
    int64_t from = 0;
    int64_t to = 0;
    if (!previous.m_tm.IsValid() || !next.m_tm.IsValid() || !previous.m_tm.ToSecondCount(from) ||
        !next.m_tm.ToSecondCount(to))
        return true;
    // Exactly one interval still connects: with intervalMin 5, a step of 300 seconds is unbroken
    // and 301 breaks.
    return to - from > static_cast<int64_t>(intervalMin) * 60;
}

void CIntervalPyramid::Clear()
{
    m_rows = nullptr;
    m_count = 0;
    m_breakBefore.clear();
    // clear alone keeps the capacity, which MemoryBytes counts.
    m_breakBefore.shrink_to_fit();
    m_levels.clear();
    m_levels.shrink_to_fit();
}

void CIntervalPyramid::Build(const CIntervals& rows)
{
    Clear();
    m_rows = &rows;
    m_count = rows.GetSize();
    m_breakBefore.resize(static_cast<std::size_t>(m_count));
    for (int i = 0; i < m_count; ++i) {
        const CInterval& row = rows.GetAt(i);
        m_breakBefore[static_cast<std::size_t>(i)] =
            i == 0 ? !IsValueRow(row) : BreaksBetween(rows.GetAt(i - 1), row, rows.m_nIntervalMin);
    }
    // Up to kFactor rows are scanned directly, with no levels at all.
    if (m_count <= kFactor)
        return;
    BuildFirstLevel();
    // Stops once the top level has at most kFactor blocks: 5000 rows give levels of 313, 20 and 2
    // blocks.
    while (m_levels.back().count > kFactor)
        BuildLevelAbove(m_levels.back());
}

void CIntervalPyramid::BuildFirstLevel()
{
    Level level;
    level.count = (m_count + kFactor - 1) / kFactor;
    const auto blocks = static_cast<std::size_t>(level.count);
    level.bounds.resize(blocks * kSeries * 2);
    level.breaks.resize(blocks);
    for (int block = 0; block < level.count; ++block) {
        double lo[kSeries];
        double hi[kSeries];
        std::fill(std::begin(lo), std::end(lo), kNone);
        std::fill(std::begin(hi), std::end(hi), -kNone);
        const int first = block * kFactor;
        const int last = std::min(first + kFactor, m_count);
        bool broken = false;
        for (int i = first; i < last; ++i) {
            // Must come before the kind test below, so that outage and recovery rows still mark
            // their block as broken.
            broken = broken || m_breakBefore[static_cast<std::size_t>(i)];
            const CInterval& row = m_rows->GetAt(i);
            if (!IsValueRow(row))
                continue;
            for (int ch = 0; ch < kChannels; ++ch) {
                const int s = ch * kFields;
                Widen(lo[s], hi[s], row.m_dCur[ch]);
                Widen(lo[s + 1], hi[s + 1], row.m_dMin[ch]);
                Widen(lo[s + 2], hi[s + 2], row.m_dMax[ch]);
            }
        }
        for (int s = 0; s < kSeries; ++s) {
            // Each series lies in one contiguous run of blocks. With 313 blocks, channel index 1's
            // minimum is series 1 * 3 + 1 = 4, and its block 2 starts at (4 * 313 + 2) * 2 = 2508.
            // Range computes the same position.
            const std::size_t at = (static_cast<std::size_t>(s) * blocks + static_cast<std::size_t>(block)) * 2;
            level.bounds[at] = lo[s];
            level.bounds[at + 1] = hi[s];
        }
        level.breaks[static_cast<std::size_t>(block)] = broken;
    }
    m_levels.push_back(std::move(level));
}

void CIntervalPyramid::BuildLevelAbove(const Level& below)
{
    Level level;
    level.count = (below.count + kFactor - 1) / kFactor;
    const auto blocks = static_cast<std::size_t>(level.count);
    const auto belowBlocks = static_cast<std::size_t>(below.count);
    level.bounds.resize(blocks * kSeries * 2);
    level.breaks.resize(blocks);
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t first = block * kFactor;
        const std::size_t last = std::min(first + kFactor, belowBlocks);
        level.breaks[block] = std::any_of(below.breaks.begin() + static_cast<std::ptrdiff_t>(first),
                                          below.breaks.begin() + static_cast<std::ptrdiff_t>(last),
                                          [](std::uint8_t b) { return b != 0; });
        for (std::size_t s = 0; s < kSeries; ++s) {
            double lo = kNone;
            double hi = -kNone;
            for (std::size_t j = first; j < last; ++j) {
                const std::size_t at = (s * belowBlocks + j) * 2;
                // A block without numbers holds +infinity and -infinity, which change nothing
                // here; NaN was already kept out by Widen.
                lo = std::min(lo, below.bounds[at]);
                hi = std::max(hi, below.bounds[at + 1]);
            }
            const std::size_t at = (s * blocks + block) * 2;
            level.bounds[at] = lo;
            level.bounds[at + 1] = hi;
        }
    }
    // below refers to an element of m_levels, and this push may move the elements, so below must
    // not be read after it.
    m_levels.push_back(std::move(level));
}

// Peels off units at both ends until first and last are multiples of kFactor, then continues one
// level up with both divided by it. For rows [5, 40), rows 5 to 15 and 39 down to 32 go singly,
// and block 1 of level 1 covers rows 16 to 31. Units don't arrive in ascending order, so unit must
// not depend on their order.
template <class Unit>
void CIntervalPyramid::Cover(int first, int last, Unit unit) const
{
    const int top = static_cast<int>(m_levels.size());
    int level = 0;
    while (first < last) {
        // No coarser level exists, so whatever is left is handed over block by block.
        if (level == top) {
            for (int i = first; i < last; ++i)
                unit(level, i);
            return;
        }
        for (; first < last && first % kFactor != 0; ++first)
            unit(level, first);
        for (; first < last && last % kFactor != 0; --last)
            unit(level, last - 1);
        first /= kFactor;
        last /= kFactor;
        ++level;
    }
}

CEnvelope CIntervalPyramid::Range(int channel, int field, int first, int last) const
{
    if (channel < 0 || channel >= kChannels || field < 0 || field >= kFields)
        return {0.0, 0.0, false};
    first = std::max(first, 0);
    last = std::min(last, m_count);
    double lo = kNone;
    double hi = -kNone;
    const auto series = static_cast<std::size_t>(channel * kFields + field);
    Cover(first, last, [&](int level, int index) {
        if (level == 0) {
            const CInterval& row = m_rows->GetAt(index);
            if (IsValueRow(row))
                Widen(lo, hi, FieldValues(row, field)[channel]);
            return;
        }
        const Level& l = m_levels[static_cast<std::size_t>(level - 1)];
        const std::size_t at = (series * static_cast<std::size_t>(l.count) + static_cast<std::size_t>(index)) * 2;
        lo = std::min(lo, l.bounds[at]);
        hi = std::max(hi, l.bounds[at + 1]);
    });
    // Only a run without numbers leaves the bounds reversed; a single number gives lo == hi and
    // counts.
    if (lo > hi)
        return {0.0, 0.0, false};
    return {lo, hi, true};
}

bool CIntervalPyramid::HasBreak(int first, int last) const
{
    first = std::max(first, 0);
    last = std::min(last, m_count);
    if (last - first <= 0)
        return false;
    // A lone row has no line inside the range, so only its own kind matters; its flag would also
    // report a gap before it.
    if (last - first == 1)
        return !IsValueRow(m_rows->GetAt(first));
    // Row first + 1's flag already covers row first's kind.
    bool broken = false;
    // Row first's flag describes the line arriving from outside the range, hence the start at
    // first + 1.
    Cover(first + 1, last, [&](int level, int index) {
        const std::size_t i = static_cast<std::size_t>(index);
        broken = broken || (level == 0 ? m_breakBefore[i] : m_levels[static_cast<std::size_t>(level - 1)].breaks[i]) != 0;
    });
    return broken;
}

std::size_t CIntervalPyramid::MemoryBytes() const
{
    std::size_t bytes = m_breakBefore.capacity() + m_levels.capacity() * sizeof(Level);
    for (const Level& level : m_levels)
        bytes += level.bounds.capacity() * sizeof(double) + level.breaks.capacity();
    return bytes;
}
