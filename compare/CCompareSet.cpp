/*
 * Turns choices into entries that hold the measurement, its pyramid and its largest values, then
 * works out where each entry lies on a common axis. The first entry is the reference: the others'
 * offsets are counted from its start, so changing which entry comes first moves them all. Channel
 * questions combine the chosen bits with the channels each recording uses.
 */
#include "compare/CCompareSet.h"

#include "graphs/CTimeGraph.h"
#include "model/ValueText.h"

#include <algorithm>
#include <cmath>

std::optional<CCompareSet::Entry> CCompareSet::Resolve(const CCustomers& customers, const CCompareChoice& choice)
{
    const CMeasures* measures = FindPlace(customers, choice.customer, choice.measName);
    if (!measures)
        return std::nullopt;
    int found = 0;
    const int i = measures->Find(choice.start, &found);
    if (!found)
        return std::nullopt;
    Entry entry;
    entry.measure = measures->ShareAt(i);
    if (!entry.measure)
        return std::nullopt;  // it cannot be read (said so)
    entry.choice = choice;
    std::copy(std::begin(measures->m_strChName), std::end(measures->m_strChName), entry.chName.begin());
    // Built through a non-const pointer, then moved into the entry as const: nobody changes it
    // after this.
    auto pyramid = std::make_shared<CIntervalPyramid>();
    pyramid->Build(entry.measure->m_intervals);
    entry.pyramid = std::move(pyramid);
    const CIntervals& rows = entry.measure->m_intervals;
    for (int r = 0; r < rows.GetSize(); ++r) {
        const CInterval& row = rows.GetAt(r);
        if (row.m_nKind != CInterval::kindValues)
            continue;
        for (int ch = 0; ch < kChannels; ++ch) {
            // The largest values start at 0, so a negative reading never shows up in them. NaN and
            // infinity are skipped, since they would spoil the maximum.
            if (std::isfinite(row.m_dCur[ch]) && !IsOver(row.m_dCur[ch]))
                entry.largest[ch] = std::max(entry.largest[ch], row.m_dCur[ch]);
        }
    }
    return entry;
}

unsigned CCompareSet::EnabledChannels() const
{
    unsigned bits = 0;
    for (const Entry& entry : m_entries) {
        for (int ch = 0; ch < kChannels; ++ch) {
            if (entry.measure->m_bChUse[ch])
                bits |= 1u << ch;
        }
    }
    return bits;
}

bool CCompareSet::Shows(int i, int ch) const
{
    return (m_nChannels >> ch & 1u) != 0 && At(i).measure->m_bChUse[ch] != 0;
}

std::vector<int> CCompareSet::ShownChannels() const
{
    std::vector<int> channels;
    const unsigned shown = m_nChannels & EnabledChannels();
    for (int ch = 0; ch < kChannels; ++ch) {
        if (shown >> ch & 1u)
            channels.push_back(ch);
    }
    return channels;
}

CTimeEx CCompareSet::StartOf(const CMeasure& measure)
{
    if (measure.m_tmStart.IsValid() || measure.m_intervals.GetSize() == 0)
        return measure.m_tmStart;
    return measure.m_intervals.GetAt(0).m_tm;
}

int32_t CCompareSet::OriginSec() const
{
    return m_entries.empty() ? 0 : CTimeGraph::TimeToSeconds(StartOf(*m_entries.front().measure));
}

// Example: the first recording starts on day 1 at 10:00, this one on day 2 at 09:00. Elapsed gives
// -82800 (23 hours back), so both start together; time of day gives -86400, so this one lies at
// 09:00 on day 1.
int64_t CCompareSet::OffsetSec(int i) const
{
    if (i == 0)
        return 0;
    const CTimeEx first = StartOf(*m_entries.front().measure);
    const CTimeEx own = StartOf(*At(i).measure);
    if (m_align == Align::Elapsed)
        return int64_t{CTimeGraph::TimeToSeconds(first)} - CTimeGraph::TimeToSeconds(own);
    // Each date is floored before subtracting: 23:00 and 01:00 the next day are two hours apart
    // but one whole day.
    const double days = std::floor(first.m_dt) - std::floor(own.m_dt);
    return std::llround(days) * kSecondsPerDay;
}

bool CCompareSet::Span(int64_t& first, int64_t& last) const
{
    int rows = 0;
    bool any = false;
    for (int i = 0; i < Count(); ++i) {
        const CMeasure& measure = *At(i).measure;
        const CIntervals& intervals = measure.m_intervals;
        rows += intervals.GetSize();
        if (intervals.GetSize() == 0)
            continue;
        const int64_t offset = OffsetSec(i);
        // The start time may lie before or after the first row, so the earlier one opens the span.
        const int64_t from = std::min(CTimeGraph::TimeToSeconds(StartOf(measure)),
                                      CTimeGraph::TimeToSeconds(intervals.GetAt(0).m_tm)) + offset;
        const int64_t to = CTimeGraph::TimeToSeconds(intervals.GetAt(intervals.GetSize() - 1).m_tm) + offset;
        first = any ? std::min(first, from) : from;
        last = any ? std::max(last, to) : to;
        any = true;
    }
    // Rows count over all recordings, so two with one row each are enough if their times differ on
    // the axis. Without rows, first and last are left unset and the row test keeps them from being
    // read.
    return rows >= 2 && last > first;
}

double CCompareSet::LargestShownValue() const
{
    double largest = 0;
    for (int i = 0; i < Count(); ++i) {
        for (int ch = 0; ch < kChannels; ++ch) {
            if (Shows(i, ch))
                largest = std::max(largest, At(i).largest[ch]);
        }
    }
    return largest;
}
