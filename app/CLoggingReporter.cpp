/*
 * Copies errors and warnings to the log, then sends every report to the wrapped reporter, or to
 * standard error once the program is ending.
 */
#include "app/CLoggingReporter.h"

#include <cstdio>

namespace {

// The lines of a message on one log line.
std::string OneLine(const std::string& text)
{
    // "a\nb" becomes "a / b".
    std::string line;
    for (const char c : text) {
        if (c == '\n')
            line += " / ";
        else
            line += c;
    }
    return line;
}

}  // namespace

void CLoggingReporter::Report(const std::string& text, Icon icon)
{
    // Other icons, such as questions of state or plain messages, leave no log line.
    if (icon == Icon::Error || icon == Icon::Warning)
        m_log.WriteLine(OneLine(text));
    if (m_bEnding)
        std::fprintf(stderr, "KVZView: %s\n", OneLine(text).c_str());
    else
        m_shown.Report(text, icon);
}
