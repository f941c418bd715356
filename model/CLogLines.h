#pragma once
#include <string>
#include <vector>

#include "model/ILogSink.h"

// A log sink that keeps its lines, for the command-line tool and tests.
class CLogLines : public ILogSink {
public:
    std::vector<std::string> m_lines;

    void WriteLine(const std::string& text) override { m_lines.push_back(text); }
};
