#pragma once
#include <chrono>
#include <string>

// Where a wait of the model shows (a file another program holds, tried again
// until a limit): the progress box of long work in the viewer, nothing in
// kvztool. Text is UTF-8.
class IWaitIndicator {
public:
    virtual ~IWaitIndicator() = default;
    // A wait of at most limit begins; text says what for.
    virtual void Begin(const std::string& text, std::chrono::milliseconds limit) = 0;
    // Time waited so far; false when the user gives up.
    virtual bool Step(std::chrono::milliseconds waited) = 0;
    virtual void End() = 0;
};

// The process-wide indicator; one that shows nothing until another is installed.
IWaitIndicator& WaitIndicator();
// Installs indicator (nullptr: the silent one again); returns the previous one.
IWaitIndicator* SetWaitIndicator(IWaitIndicator* indicator);
