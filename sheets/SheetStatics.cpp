/*
 * Puts together the summary texts above the interval and trigger lists as pairs of control number
 * and text. The wording comes from the shared line functions; the code here chooses the data and
 * the control for each line. Channel lines come in pairs, started with 0 and 4, to cover the eight
 * channels.
 */
#include "sheets/SheetStatics.h"

#include "model/CMeasure.h"
#include "model/SheetTexts.h"

namespace {

std::string MeasurementLine(const SheetHeading& heading, const CMeasure& measure)
{
    return CustomerLine(heading.customer, heading.measName, measure.m_tmStart);
}

std::string NamesLine(const SheetHeading& heading, const CMeasure& measure, int first)
{
    return ChannelNamesLine(heading.chNames, measure.m_bChUse, first, ChannelLineStyle::Sheet);
}

}  // namespace

RunningMax SheetRunningMaximum(const CMeasure& measure)
{
    // The range runs from the first interval to the last, so for 10 intervals it is 0 to 9; the
    // one caller here has already turned away an empty list.
    return RunningMaximum(measure, 0, measure.m_intervals.GetCount() - 1, CTimeEx());
}

SheetStatics IntervalStatics(const SheetHeading& heading, const CMeasure& measure)
{
    // With no intervals, four texts are blanked. The two name lines are not listed, so they keep
    // what they show.
    if (measure.m_intervals.GetCount() == 0)
        return {{idcMeasurement, ""}, {idcSettings, ""}, {idcMax1, ""}, {idcMax2, ""}};
    // Computed once and used for both maximum lines.
    const RunningMax max = SheetRunningMaximum(measure);
    return {{idcMeasurement, MeasurementLine(heading, measure)},
            {idcSettings, IntervalSettingsLine(measure.m_intervals)},
            {idcNames1, NamesLine(heading, measure, 0)},
            {idcNames2, NamesLine(heading, measure, 4)},
            {idcMax1, MaximumLine(measure, max, 0)},
            {idcMax2, MaximumLine(measure, max, 4)}};
}

SheetStatics TriggerStatics(const SheetHeading& heading, const CMeasure& measure, const CTriggerGrps& groups)
{
    // The test is on the groups, not the intervals, because the settings shown below are read from
    // them. As on the interval sheet, the name lines are left alone.
    if (groups.GetSize() == 0)
        return {{idcMeasurement, ""}, {idcSettings1, ""}, {idcSettings2, ""}};
    return {{idcMeasurement, MeasurementLine(heading, measure)},
            {idcNames1, NamesLine(heading, measure, 0)},
            {idcNames2, NamesLine(heading, measure, 4)},
            {idcSettings1, TriggerSettingsLine(measure.m_bChUse, groups.m_dSetting, 0, ChannelLineStyle::Sheet)},
            {idcSettings2, TriggerSettingsLine(measure.m_bChUse, groups.m_dSetting, 4, ChannelLineStyle::Sheet)}};
}
