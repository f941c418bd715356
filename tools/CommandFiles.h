#pragma once
#include <iosfwd>
#include <string>

#include "model/IErrorReporter.h"

// The reason when a file stays locked by another program past the wait.
inline constexpr const char* kHeldByAnotherProgram = "another program holds it";

// How kvztool's commands say that a file failed them, in one form:
// "kvztool <command>: cannot <verb> <path>: <reason>".
std::string FileFailureText(const std::string& command, const std::string& verb, const std::string& path,
                            const std::string& reason);

// "kvztool <command>: no measurement found in <path>": what an input that
// holds no measurement (an empty or foreign file) is refused with.
std::string NoMeasurementText(const std::string& command, const std::string& path);

// The reason in a report of the shared readers and writers (lines for a
// message box): its lines but the one naming path, joined by ": ".
std::string ReportedReason(const std::string& report, const std::string& path);

// Whether path names a file a command can open for reading; otherwise its
// FileFailureText with the system's reason goes to err.
bool CheckInput(const std::string& command, const std::string& path, std::ostream& err);

// Whether path may take a command's output file: a missing file, or a
// regular one (also through a link). A device, a pipe or a folder would be
// replaced by a plain file; it is refused with its FileFailureText on err.
bool CheckOutput(const std::string& command, const std::string& path, std::ostream& err);

// While it lives, what the model reports about the file at path goes to err
// as the command's FileFailureText with the verb (read or write).
class FileFailureReporter : public IErrorReporter {
public:
    FileFailureReporter(std::ostream& err, std::string command, std::string verb, std::string path);
    ~FileFailureReporter() override;
    FileFailureReporter(const FileFailureReporter&) = delete;
    FileFailureReporter& operator=(const FileFailureReporter&) = delete;

    void Report(const std::string& text, Icon) override;

private:
    std::ostream& m_err;
    std::string m_command;
    std::string m_verb;
    std::string m_path;
    IErrorReporter* m_previous;
};
