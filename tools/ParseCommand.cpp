#include "tools/ParseCommand.h"

#include <ostream>

#include "intake/RecordParser.h"
#include "model/CMeasures.h"
#include "tools/Command.h"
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

bool ReadInteger(const std::string& text, int& value)
{
    std::size_t used = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size();
}

bool ReadOptions(const std::vector<std::string>& args, ParseOptions& options)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--summary") {
            options.summary = true;
        } else if (arg == "--trigg-grouping") {
            int value = 0;
            if (++i == args.size() || !ReadInteger(args[i], value))
                return false;
            options.grouping = value != 0;
        } else if (arg.starts_with("--") || !options.path.empty()) {
            return false;
        } else {
            options.path = arg;
        }
    }
    return !options.path.empty();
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
        return exitUsage;

    if (session.error.empty() && session.measures.GetCount() == 0)
        err << "kvztool parse: " << options.path << ": " << kNoMeasurementText << '\n';
    out << JsonText(ResultJson(session, options.summary)) << '\n';
    return session.error.empty() ? exitOk : exitDataError;
}
