#include "sheets/SheetStatics.h"

#include "model/CMeasure.h"
#include "model/Cp932.h"

#include <cstdio>

namespace {

const char* const kNoChannel = "   ---              ";

// printf's "%-*s": the text padded with blanks to width bytes, the bytes
// being those of code page 932 (two for a full-width character).
std::string PadRight(const std::string& text, std::size_t width)
{
    const auto bytes = Cp932::FromUtf8(text);
    const std::size_t length = bytes ? bytes->size() : text.size();
    return length >= width ? text : text + std::string(width - length, ' ');
}

std::string Printf(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string MeasurementLine(const SheetHeading& heading, const CMeasure& measure)
{
    return heading.customer + "：" + heading.measName + "：" + FormatJpYmdHm(measure.m_tmStart);
}

std::string CycleName(int cycle)
{
    switch (cycle) {
    case 1: return "高速";
    case 2: return "低速";
    default: return "無効";
    }
}

std::string SettingsLine(const CMeasure& measure)
{
    const CIntervals& intervals = measure.m_intervals;
    return "インターバル時間：" + std::to_string(intervals.m_nIntervalMin) + " 分， 周波数：" +
           std::to_string(intervals.m_nFreqHz) + " Hz， 測定サイクル：" + CycleName(intervals.m_nCycle);
}

std::string Separator(int ch, int first)
{
    return ch == first + 3 ? "  " : ", ";
}

std::string MaxLine(const CMeasure& measure, const SheetRunningMax& max, int first)
{
    std::string line;
    for (int ch = first; ch < first + 4; ++ch) {
        line += "<CH" + std::to_string(ch + 1) + ">";
        if (measure.m_bChUse[ch] != 0)
            line += max.time[ch].Format("%d日%H:%M:%S") + Printf(" [%5.0f]", max.value[ch]);
        else
            line += PadRight(kNoChannel, 10);
        line += Separator(ch, first);
    }
    return line;
}

std::string TriggerSettingsLine(const CMeasure& measure, const CTriggerGrps& groups, int first)
{
    std::string line;
    for (int ch = first; ch < first + 4; ++ch) {
        line += "<CH" + std::to_string(ch + 1) + "> ";
        line += measure.m_bChUse[ch] != 0 ? Printf("[%5.0f]", groups.m_dSetting[ch]) : PadRight("  ---", 7);
        line += Separator(ch, first);
    }
    return line;
}

}  // namespace

std::string ChannelNamesLine(const SheetHeading& heading, const CMeasure& measure, int first)
{
    std::string line;
    for (int ch = first; ch < first + 4; ++ch)
        line += "CH" + std::to_string(ch + 1) + ":" + PadRight(measure.m_bChUse[ch] != 0 ? heading.chNames[ch] : kNoChannel, 20);
    return line;
}

SheetRunningMax RunningMaximum(const CMeasure& measure)
{
    SheetRunningMax max;
    const CIntervals& intervals = measure.m_intervals;
    for (int r = 0; r < intervals.GetCount(); ++r) {
        const CInterval& row = intervals.GetAt(r);
        if (row.m_nKind != CInterval::kindValues)
            continue;
        for (int ch = 0; ch < 8; ++ch) {
            // A maximum still 0 follows every row, so the earliest row wins a
            // tie and an all-zero channel reports its last row.
            if (measure.m_bChUse[ch] != 0 && (max.value[ch] == 0.0 || row.m_dMax[ch] > max.value[ch])) {
                max.value[ch] = row.m_dMax[ch];
                max.time[ch] = row.m_tm;
            }
        }
    }
    return max;
}

SheetStatics IntervalStatics(const SheetHeading& heading, const CMeasure& measure)
{
    if (measure.m_intervals.GetCount() == 0)
        return {{idcMeasurement, ""}, {idcSettings, ""}, {idcMax1, ""}, {idcMax2, ""}};
    const SheetRunningMax max = RunningMaximum(measure);
    return {{idcMeasurement, MeasurementLine(heading, measure)},
            {idcSettings, SettingsLine(measure)},
            {idcNames1, ChannelNamesLine(heading, measure, 0)},
            {idcNames2, ChannelNamesLine(heading, measure, 4)},
            {idcMax1, MaxLine(measure, max, 0)},
            {idcMax2, MaxLine(measure, max, 4)}};
}

SheetStatics TriggerStatics(const SheetHeading& heading, const CMeasure& measure, const CTriggerGrps& groups)
{
    if (groups.GetSize() == 0)
        return {{idcMeasurement, ""}, {idcSettings1, ""}, {idcSettings2, ""}};
    return {{idcMeasurement, MeasurementLine(heading, measure)},
            {idcNames1, ChannelNamesLine(heading, measure, 0)},
            {idcNames2, ChannelNamesLine(heading, measure, 4)},
            {idcSettings1, TriggerSettingsLine(measure, groups, 0)},
            {idcSettings2, TriggerSettingsLine(measure, groups, 4)}};
}
