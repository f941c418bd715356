#pragma once
#include <cstdint>
#include <string>

#include "model/CTimeEx.h"

class CInterval;
class CIntervals;
class CMeasure;
class CTriggerGrp;

// The texts the sheets, the graph headers and the printed pages share, each
// made in one place. Where the screen sheets and paper differ, a parameter
// says which.

// Twenty columns that stand for a channel that is not enabled.
inline constexpr const char* kNoChannel = "   ---              ";

// How a line names the channels: the screen sheets put kNoChannel for a
// channel that is not enabled and no blank between the channels; printed
// pages and the graph headers give every name as it is, a blank between.
enum class ChannelLineStyle { Sheet, Printed };

// "高速", "低速" or "無効" for a measurement cycle.
std::string CycleText(int cycle);
// "インターバル時間：%d 分， 周波数：%d Hz， 測定サイクル：%s".
std::string IntervalSettingsLine(const CIntervals& intervals);
// "%s：%s：%s": customer, measurement name and the start as "YYYY年MM月DD日 hh時mm分".
std::string CustomerLine(const std::string& customer, const std::string& measName, const CTimeEx& start);
// "CH%d:%-20s" for the four channels from first (0 or 4), padded in
// code-page-932 bytes.
std::string ChannelNamesLine(const std::string (&names)[8], const int32_t (&chUse)[8], int first,
                             ChannelLineStyle style);
// "<CH%d> [%5.0f], ..." (sheet) or "<CH%d> [%6.0f],      ..." (printed)
// trigger settings of the four channels from first.
std::string TriggerSettingsLine(const int32_t (&chUse)[8], const double (&settings)[8], int first,
                                ChannelLineStyle style);

// The largest maximum of every enabled channel over the value rows of a row
// span, with its time: the earliest row wins a tie, and a maximum still 0
// follows every row, so an all-zero channel reports its last row. A channel
// without a value row keeps 0 and the start time (now on screen, invalid on
// paper).
struct RunningMax {
    double value[8] = {};
    CTimeEx time[8];
};
RunningMax RunningMaximum(const CMeasure& measure, int firstRow, int lastRow, const CTimeEx& start);
// "<CH%d>%s [%5.0f], ..." maximum line of the four channels from first.
std::string MaximumLine(const CMeasure& measure, const RunningMax& max, int first);

// Printing and its commands need more than one interval row or more than
// one trigger.
bool IsPrintable(const CMeasure& measure);

// Whether channel ch (0-7) detected a group: every channel with a detection
// time in a merged group, otherwise the detecting channel (the pink cell on
// screen, the "* " on paper).
bool IsDetecting(const CTriggerGrp& group, int ch);

// One value cell of an interval row for channel ch: "OFF" for an outage row,
// "ON" for a recovery row, else the present (field 0), minimum (1) or
// maximum (2) value by the value text rule.
std::string IntervalCellText(const CInterval& row, int ch, int field);
