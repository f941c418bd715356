/*
 * Reduces a measurement to per-day, per-channel figures in one pass over its rows, and merges such
 * results across measurements. Of files each usable row under its day number, opening a new
 * CDayValues when that number changes, and AddRow folds the row's enabled channels into it.
 * MergeDays then joins equal day numbers through an ordered map, so its output ascends whatever
 * order the summaries come in.
 */
#include "model/CDailySummary.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "model/CInterval.h"
#include "model/ValueText.h"

namespace {

// Rounds towards minus infinity, since integer division rounds towards zero: second -1 gives
// -(kSecondsPerDay / kSecondsPerDay) = -1, not day 0.
int64_t FloorDay(int64_t seconds)
{
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

void AddRow(CDayValues& day, const CInterval& row, const int32_t (&used)[8])
{
    for (int ch = 0; ch < 8; ++ch) {
        if (!used[ch])
            continue;
        // fmin and fmax pass over a value that is not a number.
        day.m_dMin[ch] = std::fmin(day.m_dMin[ch], row.m_dMin[ch]);
        day.m_dMax[ch] = std::fmax(day.m_dMax[ch], row.m_dMax[ch]);
        // The sum takes no NaN, because a single one would turn the whole day's mean into NaN.
        if (!std::isnan(row.m_dCur[ch]) && !IsOver(row.m_dCur[ch])) {
            day.m_dSum[ch] += row.m_dCur[ch];
            ++day.m_nMeanRows[ch];
        }
    }
}

} // namespace

CDayValues::CDayValues()
{
    // Reversed infinities let the first number replace both bounds, and keep Has false until then.
    std::fill(std::begin(m_dMin), std::end(m_dMin), std::numeric_limits<double>::infinity());
    std::fill(std::begin(m_dMax), std::end(m_dMax), -std::numeric_limits<double>::infinity());
}

void CDayValues::Merge(const CDayValues& other)
{
    for (int ch = 0; ch < 8; ++ch) {
        m_dMin[ch] = std::fmin(m_dMin[ch], other.m_dMin[ch]);
        m_dMax[ch] = std::fmax(m_dMax[ch], other.m_dMax[ch]);
        m_dSum[ch] += other.m_dSum[ch];
        m_nMeanRows[ch] += other.m_nMeanRows[ch];
    }
}

CDailySummary CDailySummary::Of(const CMeasure& measure)
{
    CDailySummary summary;
    const CIntervals& rows = measure.m_intervals;
    if (rows.GetSize() > 0) {
        summary.m_tmFirst = rows.GetAt(0).m_tm;
        summary.m_tmLast = rows.GetAt(rows.GetSize() - 1).m_tm;
    }
    for (int i = 0; i < rows.GetSize(); ++i) {
        const CInterval& row = rows.GetAt(i);
        int64_t seconds = 0;
        if (row.m_nKind != CInterval::kindValues || !row.m_tm.IsValid() || !row.m_tm.ToSecondCount(seconds))
            continue;
        const int64_t day = FloorDay(seconds);
        // Rows are sorted by time, so a day only ever continues the last one.
        if (summary.m_days.empty() || summary.m_days.back().m_nDay != day) {
            summary.m_days.emplace_back();
            summary.m_days.back().m_nDay = day;
            summary.m_days.back().m_tmDay = MidnightOf(row.m_tm);
        }
        AddRow(summary.m_days.back(), row, measure.m_bChUse);
    }
    return summary;
}

std::vector<CDayValues> MergeDays(const std::vector<std::shared_ptr<const CDailySummary>>& summaries)
{
    std::map<int64_t, CDayValues> byDay;
    for (const auto& summary : summaries) {
        if (!summary)
            continue;
        for (const CDayValues& day : summary->m_days) {
            // The first summary with a date supplies a copy; later ones merge into that copy,
            // leaving the shared summaries unchanged.
            auto [it, added] = byDay.try_emplace(day.m_nDay, day);
            if (!added)
                it->second.Merge(day);
        }
    }
    std::vector<CDayValues> days;
    days.reserve(byDay.size());
    for (auto& [key, day] : byDay)
        days.push_back(day);
    return days;
}
