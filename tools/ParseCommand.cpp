/*
 * Runs a recorder text file through ReadRecordSession and prints the outcome as one line of JSON.
 * Three bad ends are kept apart: wrong arguments give the usage, a file that cannot be read gives
 * only a message on err, and a data error still prints JSON with what was read before it. Once the
 * file has been read, the exit status follows session.error.
 */
#include "tools/ParseCommand.h"

#include <ostream>

#include "intake/RecordParser.h"
#include "model/CMeasures.h"
#include "tools/Command.h"
#include "tools/CommandArgs.h"
#include "tools/MeasureJson.h"
#include "tools/RecordSession.h"

using nlohmann::ordered_json;

namespace {

constexpr const char* kUsage = "usage: kvztool parse [--trigg-grouping N] [--summary] FILE\n";

struct ParseOptions {
    bool grouping = true;
    bool summary = false;
    std::string path;
};

bool ReadOptions(const std::vector<std::string>& args, ParseOptions& options)
{
    CommandArgs split;
    int32_t grouping = 1;
    if (!SplitArgs(args, {"--trigg-grouping"}, split, {"--summary"}) || split.positional.size() != 1 ||
        !split.IntegerOption("--trigg-grouping", grouping))
        return false;
    // 0 turns grouping off, and any other integer leaves it on.
    options.grouping = grouping != 0;
    options.summary = split.Has("--summary");
    options.path = split.positional[0];
    return true;
}

ordered_json SummaryJson(const CMeasures& measures)
{
    long intervals = 0, triggers = 0, groups = 0, outages = 0;
    for (int i = 0; i < measures.GetCount(); ++i) {
        const CMeasure& measure = measures.GetAt(i);
        intervals += measure.m_intervals.GetCount();
        triggers += measure.m_triggers.GetSize();
        groups += measure.m_grpStd.GetSize();
        outages += measure.m_outages.GetCount();
    }
    return {{"measures", measures.GetCount()},
            {"intervals", intervals},
            {"triggers", triggers},
            {"groups", groups},
            {"outages", outages}};
}

ordered_json ResultJson(const RecordSession& session, bool summary)
{
    ordered_json result;
    result["result"] = session.error.empty() ? "ok" : "error";
    if (!session.error.empty())
        result["message"] = session.error;
    // The counts are merged in after result and message. Without --summary the log and the full
    // measurements follow instead, also when the data ended in an error.
    if (summary) {
        result.update(SummaryJson(session.measures));
    } else {
        result["log"] = session.log.m_lines;
        result["measures"] = MeasuresToJson(session.measures);
    }
    return result;
}

} // namespace

int RunParse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParseOptions options;
    if (!ReadOptions(args, options)) {
        err << kUsage;
        return exitUsage;
    }
    RecordSession session;
    if (!ReadRecordSession("parse", options.path, options.grouping, session, err))
        return exitDataError;

    // A file without measurements only earns a remark: result stays "ok" and the status exitOk.
    // After a data error the remark is left out, since the JSON carries that error's message.
    if (session.error.empty() && session.measures.GetCount() == 0)
        err << "kvztool parse: " << options.path << ": " << kNoMeasurementText << '\n';
    out << JsonText(ResultJson(session, options.summary)) << '\n';
    return session.error.empty() ? exitOk : exitDataError;
}
