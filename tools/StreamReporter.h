#pragma once
#include <ostream>

#include "model/IErrorReporter.h"

// While it lives, what the model reports goes to one stream (a command's
// standard error).
class StreamReporter : public IErrorReporter {
public:
    explicit StreamReporter(std::ostream& err) : m_err(err), m_previous(SetErrorReporter(this)) {}
    ~StreamReporter() override { SetErrorReporter(m_previous); }
    StreamReporter(const StreamReporter&) = delete;
    StreamReporter& operator=(const StreamReporter&) = delete;

    void Report(const std::string& text, Icon) override { m_err << text << '\n'; }

private:
    std::ostream& m_err;
    IErrorReporter* m_previous;
};
