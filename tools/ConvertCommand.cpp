/*
 * Turns a recorder text file into a measurement data file. The arguments and the names given in
 * them are checked before a file is touched, and mistakes there end with exitUsage. Then the
 * output path is checked, the text is read into a RecordSession that already carries the names,
 * and the session's measures are written. The write comes last, after each test of what was read,
 * so a refused input leaves the output path alone.
 */
#include "tools/ConvertCommand.h"

#include <ostream>

#include "model/Cp932.h"
#include "model/DAT_measure.h"
#include "tools/Command.h"
#include "tools/CommandArgs.h"
#include "tools/CommandFiles.h"
#include "tools/MeasureJson.h"
#include "tools/RecordSession.h"

namespace {

constexpr const char* kUsage = "usage: kvztool convert IN.txt OUT.DAT [--name NAME] [--ch-name K=TEXT ...]\n";

// Applies "K=TEXT" (K 1 to 8); false when malformed.
bool SetChannelName(const std::string& assignment, CMeasures& measures)
{
    // The '=' must be the second character, which also ensures that assignment[0] exists. "3=Pump"
    // sets index 2 to "Pump"; "10=Pump", "=Pump" and "Pump" are refused. Any later '=' belongs to
    // the name, and "3=" sets an empty one.
    const auto equals = assignment.find('=');
    if (equals != 1 || assignment[0] < '1' || assignment[0] > '8')
        return false;
    measures.m_strChName[assignment[0] - '1'] = assignment.substr(2);
    return true;
}

// Tests the measurement name and all channel names, but writes a single message however many of
// them fail.
bool NamesAreStorable(const CMeasures& measures, std::ostream& err)
{
    bool storable = Cp932::IsRepresentable(measures.m_strName);
    for (const std::string& name : measures.m_strChName)
        storable = storable && Cp932::IsRepresentable(name);
    if (!storable)
        err << "kvztool convert: a name holds characters code page 932 cannot represent\n";
    return storable;
}

}  // namespace

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandArgs split;
    if (!SplitArgs(args, {"--name", "--ch-name"}, split) || split.positional.size() != 2) {
        err << kUsage;
        return exitUsage;
    }
    RecordSession session;
    session.measures.m_strName = split.Option("--name");
    // --ch-name may be repeated, once per channel; when two values name the same channel, the one
    // visited later overwrites the other.
    for (auto [it, end] = split.options.equal_range("--ch-name"); it != end; ++it) {
        if (!SetChannelName(it->second, session.measures)) {
            err << kUsage;
            return exitUsage;
        }
    }
    if (!NamesAreStorable(session.measures, err))
        return exitUsage;
    const std::string& inPath = split.positional[0];
    const std::string& outPath = split.positional[1];
    // The output is checked first, so an unusable target is refused before the input is read.
    if (!CheckOutput("convert", outPath, err) || !ReadRecordSession("convert", inPath, true, session, err))
        return exitDataError;
    if (!session.error.empty()) {
        err << "kvztool convert: " << session.error << '\n';
        return exitDataError;
    }
    // An empty or foreign file would give a data file that holds nothing.
    if (session.measures.GetCount() == 0) {
        err << NoMeasurementText("convert", inPath) << '\n';
        return exitDataError;
    }
    // Installed only now, so that its "cannot write" wording covers the write and nothing before
    // it.
    FileFailureReporter reporter(err, "convert", "write", outPath);
    if (!DataFileSerialize(outPath, session.measures, true))
        return exitDataError;
    out << JsonText({{"result", "ok"}, {"measures", session.measures.GetCount()}}) << '\n';
    return exitOk;
}
