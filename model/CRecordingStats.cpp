/*
 * Works out per-channel figures for one recording: the maximum and its time come from
 * RunningMaximum, the rest from one pass over the rows and one over the triggers.
 * CRecordingFigures keeps the result for all enabled channels, and Chosen picks from it without
 * touching the measurement again.
 */
#include "model/CRecordingStats.h"

#include <cmath>

#include "model/CInterval.h"
#include "model/SheetTexts.h"
#include "model/ValueText.h"

namespace {

std::vector<int> ChosenChannels(const CMeasure& measure, const std::vector<int>& channels)
{
    std::vector<int> chosen;
    if (channels.empty()) {
        for (int ch = 1; ch <= 8; ++ch)
            chosen.push_back(ch);
    } else {
        chosen = channels;
    }
    // The range test must stand before the lookup, as ch - 1 indexes an array of eight. Erasing
    // keeps the caller's order and any repeats.
    std::erase_if(chosen, [&measure](int ch) { return ch < 1 || ch > 8 || measure.m_bChUse[ch - 1] == 0; });
    return chosen;
}

void AddValueRow(CChannelStats& s, const CInterval& row)
{
    const double present = row.m_dCur[s.m_nCh - 1];
    // An OVER value is counted but kept out of the mean; NaN enters neither figure.
    if (IsOver(present))
        ++s.m_nOver;
    else if (!std::isnan(present)) {
        s.m_dMeanSum += present;
        ++s.m_nMeanRows;
    }
}

} // namespace

std::vector<CChannelStats> RecordingStats(const CMeasure& measure, const std::vector<int>& channels)
{
    std::vector<CChannelStats> stats;
    const RunningMax max = RunningMaximum(measure, 0, measure.m_intervals.GetSize() - 1, CTimeEx::Invalid());
    for (int ch : ChosenChannels(measure, channels)) {
        CChannelStats s;
        s.m_nCh = ch;
        s.m_dMax = max.value[ch - 1];
        s.m_tmMax = max.time[ch - 1];
        stats.push_back(s);
    }
    const CIntervals& rows = measure.m_intervals;
    for (int r = 0; r < rows.GetSize(); ++r) {
        const CInterval& row = rows.GetAt(r);
        for (CChannelStats& s : stats) {
            if (row.m_nKind == CInterval::kindValues)
                AddValueRow(s, row);
            else if (row.m_nKind == CInterval::kindOutage)
                ++s.m_nOutages;
        }
    }
    for (int t = 0; t < measure.m_triggers.GetSize(); ++t) {
        const int detecting = measure.m_triggers.GetAt(t).m_nChOccur;
        // Channel numbers run from 1 on both sides, so no offset is applied.
        for (CChannelStats& s : stats)
            s.m_nTriggers += s.m_nCh == detecting ? 1 : 0;
    }
    return stats;
}

std::vector<CChannelStats> CRecordingFigures::Chosen(const std::vector<int>& channels) const
{
    if (channels.empty())
        return m_channels;
    std::vector<CChannelStats> chosen;
    for (int ch : channels) {
        // Looping over the request on the outside preserves its order and repeats; a channel that
        // isn't enabled finds no match and drops out.
        for (const CChannelStats& s : m_channels) {
            if (s.m_nCh == ch)
                chosen.push_back(s);
        }
    }
    return chosen;
}
