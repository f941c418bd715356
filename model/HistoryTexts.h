#pragma once
#include <functional>
#include <string>
#include <vector>

#include "model/CMeasures.h"
#include "model/CRecordingStats.h"
#include "model/CTimeEx.h"

// The texts of a place's statistics table, shared by the table on screen,
// its printed pages, its CSV file and kvztool's CSV, so that every one of
// them shows the same figures the same way.

// "YYYY/MM/DD HH:MM:SS"; empty for an invalid time.
std::string HistoryTimeText(const CTimeEx& t);
// A number with that many decimals.
std::string FixedText(double value, int decimals);
// A value rounded to the whole mA, or "OVER" where it reads so.
std::string RoundedValueText(double value);

// The column captions: 開始日時, CH, 最大値, 最大値の日時, 平均値, OVER, 停電, トリガー.
std::vector<std::string> StatsColumns();
// One channel of one recording in those columns: the maximum as a whole
// number (or OVER), the mean with two decimals (empty without a value row).
std::vector<std::string> StatsFields(const CTimeEx& start, const CChannelStats& stats);
// Every recording of a place in start order, each with its chosen channels
// (see RecordingStats). With a cache the figures are taken from it (and
// kept there); progress is told the recordings done before each one and may
// stop the work (an empty table).
std::vector<std::vector<std::string>> StatsRows(const CMeasures& place, const std::vector<int>& channels,
                                                CRecordingStatsCache* cache = nullptr,
                                                const std::function<bool(int done)>& progress = {});
