/*
 * Turns recording statistics into rows of text cells. StatsRows walks the recordings of a place,
 * gets each one's channel figures from the cache or by working them out, and hands them to
 * StatsFields, which formats them through the small text functions. StatsFields has to fill its
 * cells in the caption order of StatsColumns, since the two lists match by position alone.
 */
#include "model/HistoryTexts.h"

#include "model/TextFormat.h"
#include "model/ValueText.h"

std::string HistoryTimeText(const CTimeEx& t)
{
    return t.IsValid() ? t.Format("%Y/%m/%d %H:%M:%S") : std::string();
}

std::string FixedText(double value, int decimals)
{
    return FormatText("%.*f", decimals, value);
}

std::string RoundedValueText(double value)
{
    return IsOver(value) ? ValueText(value) : FixedText(value, 0);
}

std::vector<std::string> StatsColumns()
{
    return {"開始日時", "CH", "最大値", "最大値の日時", "平均値", "OVER", "停電", "トリガー"};
}

std::vector<std::string> StatsFields(const CTimeEx& start, const CChannelStats& s)
{
    return {HistoryTimeText(start),
            std::to_string(s.m_nCh),
            RoundedValueText(s.m_dMax),
            HistoryTimeText(s.m_tmMax),
            s.HasMean() ? FixedText(s.Mean(), 2) : std::string(),
            std::to_string(s.m_nOver),
            std::to_string(s.m_nOutages),
            std::to_string(s.m_nTriggers)};
}

std::vector<std::vector<std::string>> StatsRows(const CMeasures& place, const std::vector<int>& channels,
                                                CRecordingStatsCache* cache,
                                                const std::function<bool(int done)>& progress)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < place.GetCount(); ++i) {
        if (progress && !progress(i))
            return {};
        // Stays empty when the figures or the measurement cannot be had, so that recording adds no
        // rows and the loop goes on.
        std::vector<CChannelStats> stats;
        if (cache) {
            if (const auto figures = cache->Get(place, i))
                stats = figures->Chosen(channels);
        } else if (const auto measure = place.ShareAt(i)) {
            stats = RecordingStats(*measure, channels);
        }
        for (const CChannelStats& s : stats)
            rows.push_back(StatsFields(place.StartAt(i), s));
    }
    return rows;
}
