#pragma once
#include <string>

// Where failures reach the user: message boxes in the viewer, standard error
// in kvztool. Text is UTF-8.
class IErrorReporter {
public:
    enum class Icon { None, Information, Warning, Error };
    virtual ~IErrorReporter() = default;
    virtual void Report(const std::string& text, Icon icon) = 0;
};

// The process-wide reporter; standard error until another is installed.
IErrorReporter& ErrorReporter();
// Installs reporter (nullptr: standard error again); returns the previous one.
IErrorReporter* SetErrorReporter(IErrorReporter* reporter);
