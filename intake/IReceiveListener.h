#pragma once
#include <string>

// Whoever follows a receive session. Called on the worker's thread, in the
// order things happen; texts are UTF-8.
class IReceiveListener {
public:
    enum Code {
        kText = 1,       // progress text or received line
        kError = 2,      // error text: the session fails, or, for a skipped file line, goes on
        kSucceeded = 3,  // the measurements are complete
        kFailed = 4,     // the session ended with an error
    };

    virtual ~IReceiveListener() = default;
    virtual void Post(Code code, const std::string& text) = 0;
    // File source: how far the file has been read, in per mille.
    virtual void Progress(int /*permille*/) {}
};
