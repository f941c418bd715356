#include "tools/RecordSession.h"

#include <ostream>
#include <system_error>

#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "support/CxTxtFile.h"

bool ReadRecordSession(const std::string& command, const std::string& path, bool grouping, RecordSession& session,
                       std::ostream& err)
{
    CxTxtFile file;
    file.SetPath(path);
    if (file.Open() != 0) {
        err << "kvztool " << command << ": cannot open " << file.GetPath() << '\n';
        return false;
    }
    CRecordParser parser(session.measures);
    try {
        ReadRecordFile(file, parser);
    } catch (const CRecordError& error) {
        session.error = error.what();
    } catch (const std::system_error& error) {
        err << "kvztool " << command << ": cannot read " << file.GetPath() << ": " << error.code().message() << '\n';
        return false;
    }
    session.measures.BuildDerived(grouping, &session.log);
    return true;
}
