#include "tools/ParseCommand.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <system_error>

#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "model/CLogLines.h"
#include "model/CMeasures.h"
#include "tools/Command.h"
#include "tools/MeasureJson.h"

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

struct SessionResult {
    CMeasures measures;
    CLogLines log;
    std::string error; // data error text; empty when the data was read
};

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

ordered_json ResultJson(const SessionResult& session, bool summary)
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
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(options.path.c_str(), "rb"), &std::fclose);
    if (!file) {
        err << "kvztool parse: cannot open " << options.path << ": " << std::generic_category().message(errno)
            << '\n';
        return exitUsage;
    }

    SessionResult session;
    CRecordParser parser(session.measures);
    try {
        ReadRecordFile(file.get(), parser);
    } catch (const CRecordError& error) {
        session.error = error.what();
    } catch (const std::system_error& error) {
        err << "kvztool parse: cannot read " << options.path << ": " << error.code().message() << '\n';
        return exitUsage;
    }
    session.measures.BuildDerived(options.grouping, &session.log);

    out << JsonText(ResultJson(session, options.summary)) << '\n';
    return session.error.empty() ? exitOk : exitDataError;
}
