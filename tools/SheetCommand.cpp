/*
 * Prints one sheet of a measurement, either as CSV or as JSON with a summary. RunSheet reads the
 * options, has ChooseMeasure load the names, and takes from MakeList the CSheetList that fits
 * --kind. The list has to be rebuilt from the measurement before its cells are read, and the same
 * measurement is passed along again for the cell texts. Failures after the arguments are accepted
 * go through Failure, apart from a usage error found by ChooseMeasure.
 */
#include "tools/SheetCommand.h"

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "sheets/CIntervalList.h"
#include "sheets/COutageList.h"
#include "sheets/CTriggerList.h"
#include "sheets/SheetCsv.h"
#include "sheets/SheetStatics.h"
#include "tools/Command.h"
#include "tools/CommandArgs.h"
#include "tools/MeasureChoice.h"
#include "tools/MeasureJson.h"

using nlohmann::ordered_json;

namespace {

constexpr const char* kUsage =
    "usage: kvztool sheet FILE [--customer NAME --name MEASNAME] [--measure N] --kind interval|outage|trigger "
    "[--order 0|1|2] [--json] [--encoding utf-8|cp932]\n";

enum class Kind { interval, outage, trigger };

struct SheetOptions {
    MeasureRequest request;
    Kind kind = Kind::interval;
    int order = 0;
    bool json = false;
    CsvEncoding encoding = CsvEncoding::utf8;
};

// Checks only the lower bound; whether the measurement exists is decided in ChooseMeasure, once
// the file has been read.
bool ReadPositive(const std::string& text, int& value)
{
    return ReadInteger(text, value) && value >= 1;
}

// Only the exact lower-case names match. Without a match kind keeps its value, and ReadOptions
// returns false so that the usage is shown.
bool ReadKind(const std::string& text, Kind& kind)
{
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"interval", Kind::interval}, {"outage", Kind::outage}, {"trigger", Kind::trigger}};
    for (const auto& k : kinds) {
        if (text == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

bool ReadOptions(const std::vector<std::string>& args, SheetOptions& options)
{
    CommandArgs split;
    if (!SplitArgs(args, {"--customer", "--name", "--measure", "--kind", "--order", "--encoding"}, split, {"--json"}) ||
        split.positional.size() != 1 || !ReadKind(split.Option("--kind"), options.kind))
        return false;
    ReadMeasureRequest(split, options.request);
    options.json = split.options.count("--json") != 0;
    // Only the trigger list has orders; elsewhere --order is ignored.
    const std::string order = split.Option("--order", "0");
    if (options.kind == Kind::trigger && order != "0" && order != "1" && order != "2")
        return false;
    // The order was compared as whole text above, so it is a single digit here and "2" becomes '2'
    // - '0' = 2; "01" or "+1" never gets this far.
    options.order = options.kind == Kind::trigger ? order[0] - '0' : 0;
    const std::string encoding = split.Option("--encoding", "utf-8");
    if (encoding != "utf-8" && encoding != "cp932")
        return false;
    options.encoding = encoding == "cp932" ? CsvEncoding::cp932 : CsvEncoding::utf8;
    return ReadPositive(split.Option("--measure", "1"), options.request.measure);
}

// Reports a failure of the command: exit 1, the message on standard error
// and, for --json, as the result on standard output.
int Failure(const SheetOptions& options, const std::string& message, std::ostream& out, std::ostream& err)
{
    err << message << '\n';
    if (options.json)
        out << JsonText({{"result", "error"}, {"message", message}}) << '\n';
    return exitDataError;
}

// The trigger list is the only one given an order, and it gets it here, ahead of the Rebuild in
// RunSheet. The default branch covers Kind::trigger, so a kind added to the enum needs its own
// case or it would be treated as a trigger list.
std::unique_ptr<CSheetList> MakeList(const SheetOptions& options)
{
    switch (options.kind) {
    case Kind::interval: return std::make_unique<CIntervalList>();
    case Kind::outage: return std::make_unique<COutageList>();
    default: {
        auto list = std::make_unique<CTriggerList>();
        list->SetOrder(options.order);
        return list;
    }
    }
}

using SummaryKeys = std::vector<std::pair<const char*, int>>;

// The statics by JSON key, "" for a line the sheet left as it was.
ordered_json Summary(const SummaryKeys& keys, const SheetStatics& statics)
{
    ordered_json summary = ordered_json::object();
    for (const auto& [key, id] : keys) {
        // The key is entered before the search, so it is printed even when no control matches, and
        // the keys follow the order of keys, not of statics. The search runs to the end: if a
        // control occurs twice, its last text wins.
        summary[key] = "";
        for (const auto& [control, text] : statics) {
            if (control == id)
                summary[key] = text;
        }
    }
    return summary;
}

// Picks the JSON keys and the statics for the kind of sheet; interval and outage sheets share one
// set. For triggers the groups are taken with the same order that MakeList gave the list, so that
// summary and rows belong together.
ordered_json Summary(const SheetOptions& options, const SheetHeading& heading, const CMeasure& measure)
{
    if (options.kind == Kind::trigger) {
        return Summary({{"measurement", idcMeasurement}, {"names1", idcNames1}, {"names2", idcNames2},
                        {"settings1", idcSettings1}, {"settings2", idcSettings2}},
                       TriggerStatics(heading, measure, CTriggerList::GroupsOf(measure, options.order)));
    }
    return Summary({{"measurement", idcMeasurement}, {"settings", idcSettings}, {"names1", idcNames1},
                    {"names2", idcNames2}, {"max1", idcMax1}, {"max2", idcMax2}},
                   IntervalStatics(heading, measure));
}

// Written a row at a time: a list of years of rows never sits in memory as JSON.
void PrintJson(const CSheetList& list, const CMeasure& measure, const ordered_json& summary, std::ostream& out)
{
    // The outer object is put together by hand and only its pieces go through JsonText, so
    // brackets and commas have to be balanced here. Two rows come out as
    // "rows":[["a","b"],["c","d"]], and no rows as "rows":[]. Since "result":"ok" is written
    // before the first row, a check that may fail belongs ahead of this call.
    ordered_json columns = ordered_json::array();
    for (int c = 0; c < list.ColumnCount(); ++c)
        columns.push_back(list.Caption(c));
    out << "{\"result\":\"ok\",\"columns\":" << JsonText(columns) << ",\"rows\":[";
    for (int r = 0; r < list.RowCount(); ++r) {
        ordered_json row = ordered_json::array();
        for (int c = 0; c < list.ColumnCount(); ++c)
            row.push_back(list.CellText(measure, r, c));
        out << (r > 0 ? "," : "") << JsonText(row);
    }
    out << "],\"summary\":" << JsonText(summary) << "}\n";
}

}  // namespace

int RunSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    SheetOptions options;
    if (!ReadOptions(args, options)) {
        err << kUsage;
        return exitUsage;
    }
    MeasureChoice chosen;
    if (const ChoiceOutcome outcome = ChooseMeasure("sheet", kUsage, options.request, chosen, err);
        outcome.status != exitOk)
        return outcome.status == exitUsage ? exitUsage : Failure(options, outcome.message, out, err);
    // --measure counts from 1 and ShareAt from 0. The pointer is held to the end of the function
    // because measure refers to its object.
    const std::shared_ptr<const CMeasure> shared = chosen.names->ShareAt(options.request.measure - 1);
    if (!shared)
        return Failure(options, "kvztool sheet: the measurement cannot be read", out, err);
    const CMeasure& measure = *shared;

    const std::unique_ptr<CSheetList> list = MakeList(options);
    list->Rebuild(measure);
    if (options.json) {
        // The customer and the names come from the choice, not from the measurement, so they are
        // gathered here for the statics; for a data file the customer is empty.
        SheetHeading heading{chosen.customer, chosen.names->m_strName, {}};
        for (int ch = 0; ch < 8; ++ch)
            heading.chNames[ch] = chosen.names->m_strChName[ch];
        PrintJson(*list, measure, Summary(options, heading, measure), out);
        return exitOk;
    }
    // Passes each piece of the CSV straight to out, so the command itself never holds the whole
    // text.
    const auto sink = [&out](std::string_view bytes) { out << bytes; };
    // The JSON form has returned above, so a failure here is reported on err alone.
    if (WriteSheetCsv(*list, measure, options.encoding, sink) != CsvOutcome::written)
        return Failure(options, "kvztool sheet: a text has no code page 932 form", out, err);
    return exitOk;
}
