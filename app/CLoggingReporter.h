#pragma once
#include "model/IErrorReporter.h"
#include "model/ILogSink.h"

// How the viewer reports: every error and warning is written to the
// application log too, on one line, so that a failed load or save and a
// refused save stay on record with their path and reason once the box is
// closed; then it reaches the user's message box (or a test's reporter).
// Once the program ends on a request from outside (a signal), nobody may be
// there to close a box: reports then go to the log and standard error only.
class CLoggingReporter : public IErrorReporter {
public:
    CLoggingReporter(IErrorReporter& shown, ILogSink& log) : m_shown(shown), m_log(log) {}

    void Report(const std::string& text, Icon icon) override;
    // From now on, reports show no box.
    void EndWithoutBoxes() { m_bEnding = true; }

private:
    IErrorReporter& m_shown;
    ILogSink& m_log;
    bool m_bEnding = false;
};
