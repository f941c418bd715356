#include "tools/MeasureJson.h"

using nlohmann::ordered_json;

namespace {

template <class T>
ordered_json Eight(const T (&values)[8])
{
    ordered_json array = ordered_json::array();
    for (const T& value : values)
        array.push_back(value);
    return array;
}

ordered_json EightTimes(const CTimeEx (&times)[8])
{
    ordered_json array = ordered_json::array();
    for (const CTimeEx& t : times)
        array.push_back(t.GetText());
    return array;
}

ordered_json RowToJson(const CInterval& row)
{
    return {{"kind", row.m_nKind},
            {"time", row.m_tm.GetText()},
            {"cur", Eight(row.m_dCur)},
            {"min", Eight(row.m_dMin)},
            {"max", Eight(row.m_dMax)}};
}

ordered_json RowsToJson(const CIntervals& rows)
{
    ordered_json array = ordered_json::array();
    for (int i = 0; i < rows.GetCount(); ++i)
        array.push_back(RowToJson(rows.GetAt(i)));
    return array;
}

ordered_json TriggerToJson(const CTrigger& trigger)
{
    return {{"no", trigger.m_nNo},
            {"chOccur", trigger.m_nChOccur},
            {"chRecover", trigger.m_nChRecover},
            {"occur", trigger.m_tmOccur.GetText()},
            {"recover", trigger.m_tmRecover.GetText()},
            {"occurValues", Eight(trigger.m_dOccur)},
            {"recoverValues", Eight(trigger.m_dRecover)}};
}

template <class TRIGGERS>
ordered_json TriggersToJson(const TRIGGERS& triggers)
{
    ordered_json array = ordered_json::array();
    for (const CTrigger& trigger : triggers)
        array.push_back(TriggerToJson(trigger));
    return array;
}

ordered_json GroupsToJson(const CTriggerGrps& groups)
{
    ordered_json array = ordered_json::array();
    for (const CTriggerGrp& group : groups) {
        ordered_json item = TriggerToJson(group);
        item["occurCh"] = EightTimes(group.m_tmOccurCh);
        item["recoverCh"] = EightTimes(group.m_tmRecoverCh);
        item["merged"] = group.m_bMerged;
        array.push_back(std::move(item));
    }
    return array;
}

} // namespace

ordered_json MeasureToJson(const CMeasure& measure)
{
    return {{"start", measure.m_tmStart.GetText()},
            {"chUse", Eight(measure.m_bChUse)},
            {"intervalMin", measure.m_intervals.m_nIntervalMin},
            {"freqHz", measure.m_intervals.m_nFreqHz},
            {"cycle", measure.m_intervals.m_nCycle},
            {"intervals", RowsToJson(measure.m_intervals)},
            {"settings", Eight(measure.m_triggers.m_dSetting)},
            {"triggers", TriggersToJson(measure.m_triggers)},
            {"triggersTm", TriggersToJson(measure.m_triggersTm)},
            {"grpStdSettings", Eight(measure.m_grpStd.m_dSetting)},
            {"grpStd", GroupsToJson(measure.m_grpStd)},
            {"outagesIntervalMin", measure.m_outages.m_nIntervalMin},
            {"outagesFreqHz", measure.m_outages.m_nFreqHz},
            {"outagesCycle", measure.m_outages.m_nCycle},
            {"outages", RowsToJson(measure.m_outages)},
            {"grpRecv", GroupsToJson(measure.m_grpRecv)},
            {"grpTime", GroupsToJson(measure.m_grpTime)}};
}

ordered_json MeasuresToJson(const CMeasures& measures)
{
    ordered_json array = ordered_json::array();
    for (int i = 0; i < measures.GetCount(); ++i)
        array.push_back(MeasureToJson(measures.GetAt(i)));
    return array;
}

std::string JsonText(const ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
