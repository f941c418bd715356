#pragma once
#include <string>

// Where model code writes its diagnostic lines (the application log in the
// viewer, a collecting sink in kvztool and tests). Text is UTF-8.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void WriteLine(const std::string& text) = 0;
};
