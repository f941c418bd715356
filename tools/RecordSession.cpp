/*
 * Opens a recorder text file, feeds its lines to a CRecordParser that stores into
 * session.measures, and then builds the derived data from what was stored.
 */
#include "tools/RecordSession.h"

#include <ostream>
#include <system_error>

#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "base/CxTxtFile.h"
#include "tools/CommandFiles.h"

bool ReadRecordSession(const std::string& command, const std::string& path, bool grouping, RecordSession& session,
                       std::ostream& err)
{
    if (!CheckInput(command, path, err))
        return false;
    CxTxtFile file;
    file.SetPath(path);
    if (file.Open() != 0) {
        err << FileFailureText(command, "open", path, kHeldByAnotherProgram) << '\n';
        return false;
    }
    const auto readPast = [&](const std::string& text) {
        session.log.WriteLine(text);
        err << "kvztool " << command << ": " << path << ": " << text << '\n';
    };
    CRecordParser parser(session.measures);
    try {
        ReadRecordFile(file, parser, {}, readPast);
    } catch (const CRecordError& error) {
        session.error = error.what();
    } catch (const std::system_error& error) {
        err << FileFailureText(command, "read", path, error.code().message()) << '\n';
        return false;
    }
    // Runs after a data error as well, so the blocks kept from before it also get their derived
    // data. It follows the reading because it works on the finished blocks and adds to the same
    // log.
    session.measures.BuildDerived(grouping, &session.log);
    return true;
}
