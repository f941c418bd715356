/*
 * Builds the one-line failure texts of the commands and tests paths before a command works on
 * them. The two checks write their own line to err and return false, so a caller only has to stop.
 * Failures that come up later, inside the model's readers and writers, go through
 * FileFailureReporter instead: it installs itself as the error reporter for its lifetime, reduces
 * each report to its reason and prints it in the same form. Because it puts the previous reporter
 * back when destroyed, nested reporters must end in reverse order of creation.
 */
#include "tools/CommandFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include "base/Utf8Path.h"

std::string FileFailureText(const std::string& command, const std::string& verb, const std::string& path,
                            const std::string& reason)
{
    return "kvztool " + command + ": cannot " + verb + " " + path + ": " + reason;
}

std::string NoMeasurementText(const std::string& command, const std::string& path)
{
    return "kvztool " + command + ": no measurement found in " + path;
}

std::string ReportedReason(const std::string& report, const std::string& path)
{
    std::string reason;
    size_t from = 0;
    // The bound is <= so that text after the last newline is still handled; from then becomes size
    // + 1 and ends the loop. With path "a.DAT", the report "Cannot open\na.DAT\nDisk full" gives
    // "Cannot open: Disk full".
    while (from <= report.size()) {
        const size_t end = std::min(report.find('\n', from), report.size());
        const std::string line = report.substr(from, end - from);
        // Only a line equal to the whole path is dropped; a sentence that merely contains the path
        // stays.
        if (!line.empty() && line != path)
            reason += (reason.empty() ? "" : ": ") + line;
        from = end + 1;
    }
    return reason;
}

namespace {

// Why path cannot be opened for reading, in the system's words; empty when
// it can. A folder opens on some systems but never reads as a file.
std::string UnreadableReason(const std::string& path)
{
    const std::filesystem::path p = PathFromUtf8(path);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(p, ec);
    if (ec)
        return ec.message();
    if (std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory).message();
    // Cleared first, since a stream that fails to open need not set errno and an older value would
    // then be reported as the reason. If it is still 0 afterwards, EACCES stands in.
    errno = 0;
    if (std::ifstream(p, std::ios::binary))
        return {};
    return std::generic_category().message(errno != 0 ? errno : EACCES);
}

}  // namespace

bool CheckInput(const std::string& command, const std::string& path, std::ostream& err)
{
    const std::string reason = UnreadableReason(path);
    if (!reason.empty())
        err << FileFailureText(command, "open", path, reason) << '\n';
    return reason.empty();
}

bool CheckOutput(const std::string& command, const std::string& path, std::ostream& err)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(path), ec);
    // exists() is false for a status of type none, so a path that cannot be resolved at all also
    // passes here and its failure is left to the write.
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
        return true;
    const std::string reason = std::filesystem::is_directory(status)
                                   ? std::make_error_code(std::errc::is_a_directory).message()
                                   : "not a regular file";
    err << FileFailureText(command, "write", path, reason) << '\n';
    return false;
}

// Members are initialized in the order they are declared, and m_previous is declared last, so the
// texts are already in place when SetErrorReporter makes this object reachable. err is kept by
// reference and must outlive the reporter.
FileFailureReporter::FileFailureReporter(std::ostream& err, std::string command, std::string verb, std::string path)
    : m_err(err),
      m_command(std::move(command)),
      m_verb(std::move(verb)),
      m_path(std::move(path)),
      m_previous(SetErrorReporter(this))
{
}

FileFailureReporter::~FileFailureReporter()
{
    SetErrorReporter(m_previous);
}

void FileFailureReporter::Report(const std::string& text, Icon)
{
    m_err << FileFailureText(m_command, m_verb, m_path, ReportedReason(text, m_path)) << '\n';
}
