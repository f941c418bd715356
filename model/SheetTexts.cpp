/*
 * Builds the text lines and cells of a measurement's sheets from its settings, rows and trigger
 * groups. The channel lines cover four channels per call, so a caller needs two calls, with first
 * 0 and then 4, for all eight. For the maximum line, RunningMaximum first gathers values and times
 * over a row span, and MaximumLine then formats them, testing the enabled channels of the
 * measurement again, so both need the same one.
 */
#include "model/SheetTexts.h"

#include <algorithm>
#include <string_view>

#include "model/CMeasure.h"
#include "model/TextFormat.h"
#include "model/ValueText.h"

std::string CycleText(int cycle)
{
    switch (cycle) {
    case CIntervals::cycleFast:
        return "高速";
    case CIntervals::cycleSlow:
        return "低速";
    default:
        return "無効";
    }
}

std::string IntervalSettingsLine(const CIntervals& intervals)
{
    return FormatText("インターバル時間：%d 分， 周波数：%d Hz， 測定サイクル：%s", intervals.m_nIntervalMin,
                      intervals.m_nFreqHz, CycleText(intervals.m_nCycle).c_str());
}

std::string CustomerLine(const std::string& customer, const std::string& measName, const CTimeEx& start)
{
    return customer + "：" + measName + "：" + FormatJpYmdHm(start);
}

std::string ChannelNamesLine(const std::string (&names)[8], const int32_t (&chUse)[8], int first,
                             ChannelLineStyle style)
{
    const bool sheet = style == ChannelLineStyle::Sheet;
    std::string line;
    // Reads entries first to first + 3 of eight-element arrays, so first must not exceed 4.
    for (int ch = first; ch < first + 4; ++ch) {
        if (!sheet && ch > first)
            line += ' ';
        const std::string_view name = sheet && chUse[ch] == 0 ? std::string_view(kNoChannel) : names[ch];
        line += FormatText("CH%d:", ch + 1) + PadRight(name, 20);
    }
    return line;
}

std::string TriggerSettingsLine(const int32_t (&chUse)[8], const double (&settings)[8], int first,
                                ChannelLineStyle style)
{
    const bool sheet = style == ChannelLineStyle::Sheet;
    std::string line;
    for (int ch = first; ch < first + 4; ++ch) {
        line += FormatText("<CH%d> ", ch + 1);
        // Both branches fill the same width so that the columns line up: "[%5.0f]" takes 7 columns
        // (120 gives "[  120]") and "[%6.0f]" takes 8. A number with more digits than the field
        // widens the line.
        if (chUse[ch] != 0)
            line += FormatText(sheet ? "[%5.0f]" : "[%6.0f]", settings[ch]);
        else
            line += PadRight("  ---", sheet ? 7 : 8);
        line += ch == first + 3 ? " " : ",";
        line += sheet ? " " : "      ";
    }
    return line;
}

RunningMax RunningMaximum(const CMeasure& measure, int firstRow, int lastRow, const CTimeEx& start)
{
    RunningMax max;
    for (CTimeEx& t : max.time)
        t = start;
    const CIntervals& intervals = measure.m_intervals;
    // The span is cut to the rows that exist: firstRow -5 starts at 0, and a lastRow past the end
    // stops at the last row. An empty span leaves the start times in place.
    for (int r = std::max(firstRow, 0); r <= lastRow && r < intervals.GetCount(); ++r) {
        const CInterval& row = intervals.GetAt(r);
        if (row.m_nKind != CInterval::kindValues)
            continue;
        for (int ch = 0; ch < 8; ++ch) {
            // With maxima 0, 0, 5, 5 the time moves on through the third row and stays there,
            // since the last 5 is not greater.
            if (measure.m_bChUse[ch] != 0 && (max.value[ch] == 0.0 || row.m_dMax[ch] > max.value[ch])) {
                max.value[ch] = row.m_dMax[ch];
                max.time[ch] = row.m_tm;
            }
        }
    }
    return max;
}

std::string MaximumLine(const CMeasure& measure, const RunningMax& max, int first)
{
    std::string line;
    for (int ch = first; ch < first + 4; ++ch) {
        line += FormatText("<CH%d>", ch + 1);
        if (measure.m_bChUse[ch] != 0)
            line += FormatText("%s [%5.0f]", max.time[ch].Format("%d日%H:%M:%S").c_str(), max.value[ch]);
        else
            line += PadRight(kNoChannel, 10);
        line += ch == first + 3 ? "  " : ", ";
    }
    return line;
}

bool IsPrintable(const CMeasure& measure)
{
    return measure.m_intervals.GetCount() > 1 || measure.m_triggers.GetSize() > 1;
}

bool IsDetecting(const CTriggerGrp& group, int ch)
{
    // m_nChOccur counts channels from 1 and ch from 0, so ch 2 matches 3.
    return group.m_bMerged == 1 ? group.m_tmOccurCh[ch].IsValid() : group.m_nChOccur == ch + 1;
}

std::string IntervalCellText(const CInterval& row, int ch, int field)
{
    if (row.m_nKind == CInterval::kindOutage)
        return "OFF";
    if (row.m_nKind == CInterval::kindRecovery)
        return "ON";
    // The field picks the array and ch the entry in it; neither is checked, so field must be 0 to
    // 2.
    const double* values[3] = {row.m_dCur, row.m_dMin, row.m_dMax};
    return ValueText(values[field][ch]);
}
