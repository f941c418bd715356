/*
 * Turns the measurement model into JSON values and those values into text. MeasuresToJson hands
 * each measurement to MeasureToJson, which sends the containers through ArrayOf with a converter
 * for interval rows, triggers or groups; JsonText then makes the printable string. ordered_json
 * keeps keys in the order they are inserted, so the order of the entries in each brace list is the
 * printed order.
 */
#include "tools/MeasureJson.h"

#include "model/DAT_measure.h"

using nlohmann::ordered_json;

namespace {

// The parameter is a reference to an array of eight, so another length fails to compile. The
// element type decides the JSON type: a bool prints as true or false, an int as a number.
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

ordered_json GroupToJson(const CTriggerGrp& group)
{
    // Starts from the trigger's keys, so the group's own keys follow recoverValues, and a change
    // to TriggerToJson shows in the groups too.
    ordered_json item = TriggerToJson(group);
    item["occurCh"] = EightTimes(group.m_tmOccurCh);
    item["recoverCh"] = EightTimes(group.m_tmRecoverCh);
    item["merged"] = group.m_bMerged;
    return item;
}

// Every element of a model container, through toJson, as a JSON array.
template <class ITEMS, class TO_JSON>
ordered_json ArrayOf(const ITEMS& items, TO_JSON toJson)
{
    // Made an array explicitly: a default JSON value is null, so an empty container would print as
    // null instead of [].
    ordered_json array = ordered_json::array();
    for (int i = 0; i < items.GetSize(); ++i)
        array.push_back(toJson(items.GetAt(i)));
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
            {"intervals", ArrayOf(measure.m_intervals, RowToJson)},
            {"settings", Eight(measure.m_triggers.m_dSetting)},
            {"triggers", ArrayOf(measure.m_triggers, TriggerToJson)},
            {"triggersTm", ArrayOf(measure.m_triggersTm, TriggerToJson)},
            {"grpStdSettings", Eight(measure.m_grpStd.m_dSetting)},
            {"grpStd", ArrayOf(measure.m_grpStd, GroupToJson)},
            {"outagesIntervalMin", measure.m_outages.m_nIntervalMin},
            {"outagesFreqHz", measure.m_outages.m_nFreqHz},
            {"outagesCycle", measure.m_outages.m_nCycle},
            {"outages", ArrayOf(measure.m_outages, RowToJson)},
            {"grpRecv", ArrayOf(measure.m_grpRecv, GroupToJson)},
            {"grpTime", ArrayOf(measure.m_grpTime, GroupToJson)}};
}

ordered_json MeasuresToJson(const CMeasures& measures)
{
    // One measurement read at a time; one that cannot be read stops the dump.
    ordered_json array = ordered_json::array();
    for (int i = 0; i < measures.GetCount(); ++i) {
        const std::shared_ptr<const CMeasure> measure = measures.ShareAt(i);
        // This call has to leave by exception, as the code after it dereferences the pointer. The
        // header comes from the holder because there is no measurement to ask.
        if (!measure)
            ThrowUnreadableMeasure(measures.HolderAt(i).Header());
        array.push_back(MeasureToJson(*measure));
    }
    return array;
}

std::string JsonText(const ordered_json& value)
{
    // -1 keeps the text on one line and false leaves non-ASCII characters unescaped; the library's
    // default error handler would throw on bytes that are not UTF-8.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
