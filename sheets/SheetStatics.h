#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/SheetTexts.h"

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

// The running maximum of the whole measurement, times starting at now.
RunningMax SheetRunningMaximum(const CMeasure& measure);

// The interval sheet's lines (1053 to 1058).
SheetStatics IntervalStatics(const SheetHeading& heading, const CMeasure& measure);
// The trigger sheet's lines (1053, 1055 to 1058) for the groups it shows.
SheetStatics TriggerStatics(const SheetHeading& heading, const CMeasure& measure, const CTriggerGrps& groups);
