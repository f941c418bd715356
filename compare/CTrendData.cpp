/*
 * Works out what the trend shows of a place from its days instead of its rows. Load comes first:
 * it notes the recordings, the channel names and the channels in use, and empties the days.
 * SumUpDays then fills in the recordings' first and last times and merges their summaries into
 * m_days. m_daySeconds runs parallel to m_days, so an index found by searching the one is valid in
 * the other. Channels count from 1 for callers and from 0 in the arrays, hence the ch - 1.
 */
#include "compare/CTrendData.h"

#include <algorithm>
#include <iterator>

#include "graphs/CTimeGraph.h"
#include "model/FullScale.h"
#include "model/HistoryTexts.h"
#include "model/TextFormat.h"
#include "model/ValueText.h"

void CTrendData::Load(const CCustomers& customers, const std::string& customer, const std::string& name)
{
    m_customer = customer;
    m_name = name;
    m_recordings.clear();
    m_used.fill(0);
    std::fill(std::begin(m_chNames), std::end(m_chNames), std::string());
    if (const CMeasures* place = FindPlace(customers, customer, name)) {
        std::copy(std::begin(place->m_strChName), std::end(place->m_strChName), std::begin(m_chNames));
        for (int i = 0; i < place->GetCount(); ++i) {
            m_recordings.push_back(Recording{place->StartAt(i)});
            // A channel counts as used once one recording has it enabled, even if later ones do
            // not.
            for (std::size_t ch = 0; ch < m_used.size(); ++ch)
                m_used[ch] = m_used[ch] || place->HolderAt(i).Header().m_bChUse[ch];
        }
    }
    // The days belong to the place before; until SumUpDays has run, the recordings have no valid
    // first row and Calendar returns false.
    m_days.clear();
    m_daySeconds.clear();
}

void CTrendData::SumUpDays(const CCustomers& customers, CDailySummaryCache& cache, const Progress& progress)
{
    std::vector<std::shared_ptr<const CDailySummary>> summaries;
    summaries.reserve(m_recordings.size());
    const CMeasures* place = FindPlace(customers, m_customer, m_name);
    // The recordings were counted by Load, so the place is looked up again and its present count
    // limits the loop as well.
    for (std::size_t i = 0; place && i < m_recordings.size() && static_cast<int>(i) < place->GetCount(); ++i) {
        if (progress && !progress(static_cast<int>(i)))
            break;
        std::shared_ptr<const CDailySummary> summary = cache.Get(*place, static_cast<int>(i));
        if (!summary)
            continue;  // it could not be read (the user has been told): no days, no span
        m_recordings[i].first = summary->m_tmFirst;
        m_recordings[i].last = summary->m_tmLast;
        summaries.push_back(std::move(summary));
    }
    m_days = MergeDays(summaries);
    // Rebuilt together with m_days so that the two keep the same length and order; the binary
    // searches below need it ascending.
    m_daySeconds.clear();
    for (const CDayValues& d : m_days)
        m_daySeconds.push_back(CTimeGraph::TimeToSeconds(d.m_tmDay));
}

bool CTrendData::UsesAny() const
{
    return std::any_of(m_used.begin(), m_used.end(), [](int32_t used) { return used != 0; });
}

bool CTrendData::HasTimeBeforeEpoch() const
{
    return std::any_of(m_recordings.begin(), m_recordings.end(),
                       [](const Recording& r) { return r.first.IsValid() && CTimeGraph::IsBeforeEpoch(r.first); });
}

bool CTrendData::Calendar(CTimeEx& from, CTimeEx& to) const
{
    from = CTimeEx::Invalid();
    to = CTimeEx::Invalid();
    for (const Recording& r : m_recordings) {
        if (!r.first.IsValid())
            continue;
        if (!from.IsValid() || r.first < from)
            from = r.first;
        if (!to.IsValid() || to < r.last)
            to = r.last;
    }
    if (!from.IsValid())
        return false;
    from = MidnightOf(from);
    // A recording from 10:00 to 18:00 on 3 May gives midnight of 3 May to midnight of 4 May. A
    // last row exactly at midnight still gets the whole day that follows.
    to = MidnightOf(to) + CTimeSpanEx::FromSeconds(kSecondsPerDay);
    return true;
}

int CTrendData::FullScale(const std::vector<int>& channels) const
{
    double top = 0;
    for (const CDayValues& d : m_days) {
        for (int ch : channels) {
            // With a minimum of 2 and an OVER maximum the day counts as 2; if the minimum is OVER
            // too, it is left out by the next test. Without usable values top stays 0.
            const double highest = IsOver(d.m_dMax[ch - 1]) ? d.m_dMin[ch - 1] : d.m_dMax[ch - 1];
            if (d.Has(ch - 1) && !IsOver(highest))
                top = std::max(top, highest);
            if (d.HasMean(ch - 1) && !IsOver(d.Mean(ch - 1)))
                top = std::max(top, d.Mean(ch - 1));
        }
    }
    return ::FullScale::For(top);
}

std::pair<std::size_t, std::size_t> CTrendData::DaysWithin(int64_t from, int64_t to) const
{
    // A day starting up to one day before from can still reach into the range, so the search
    // begins that much earlier. The end takes in a day that starts exactly at to.
    const auto begin = std::lower_bound(m_daySeconds.begin(), m_daySeconds.end(), from - kSecondsPerDay);
    const auto end = std::upper_bound(m_daySeconds.begin(), m_daySeconds.end(), to);
    return {static_cast<std::size_t>(begin - m_daySeconds.begin()), static_cast<std::size_t>(end - m_daySeconds.begin())};
}

int CTrendData::DayAt(int64_t seconds) const
{
    // Finds the first day starting after the second and steps back one. The days may have gaps, so
    // the second must also fall within that day's length, otherwise the answer is -1.
    const auto after = std::upper_bound(m_daySeconds.begin(), m_daySeconds.end(), seconds);
    if (after == m_daySeconds.begin())
        return -1;
    const auto day = static_cast<std::size_t>(after - m_daySeconds.begin()) - 1;
    return seconds < m_daySeconds[day] + int64_t{kSecondsPerDay} ? static_cast<int>(day) : -1;
}

std::string CTrendData::Readout(int day, const std::vector<int>& channels) const
{
    if (day < 0)
        return {};
    const CDayValues& d = m_days[static_cast<std::size_t>(day)];
    std::string text = d.m_tmDay.Format("%Y/%m/%d");
    for (int ch : channels) {
        if (!d.Has(ch - 1))
            continue;
        text += FormatText("  CH%d %s〜%s", ch, RoundedValueText(d.m_dMin[ch - 1]).c_str(),
                           RoundedValueText(d.m_dMax[ch - 1]).c_str());
        if (d.HasMean(ch - 1))
            text += " 平均 " + FixedText(d.Mean(ch - 1), 2);
    }
    return text;
}
