#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/CTimeEx.h"

class CMeasure;
class CTriggerGrps;

// What the summary block above a sheet's list names: the shown customer,
// measurement name and channel names.
struct SheetHeading {
    std::string customer;
    std::string measName;
    std::string chNames[8];
};

// Summary texts by control number, in the order they are set. A control
// that is not listed keeps its text.
using SheetStatics = std::vector<std::pair<int, std::string>>;

enum SheetControl : int {
    idcMeasurement = 1053,
    idcSettings = 1054,
    idcMax1 = 1055,
    idcMax2 = 1056,
    idcSettings1 = 1055,
    idcSettings2 = 1056,
    idcNames1 = 1057,
    idcNames2 = 1058,
};

// The largest maximum of every channel over the value rows, with its time.
struct SheetRunningMax {
    double value[8] = {};
    CTimeEx time[8];
};
SheetRunningMax RunningMaximum(const CMeasure& measure);

// The interval sheet's lines (1053 to 1058).
SheetStatics IntervalStatics(const SheetHeading& heading, const CMeasure& measure);
// The trigger sheet's lines (1053, 1055 to 1058) for the groups it shows.
SheetStatics TriggerStatics(const SheetHeading& heading, const CMeasure& measure, const CTriggerGrps& groups);

// "CH%d:%-20s" for four channels from first (0 or 4), the padding counted in
// code-page-932 bytes as the recorder's names are.
std::string ChannelNamesLine(const SheetHeading& heading, const CMeasure& measure, int first);
