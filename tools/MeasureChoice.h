#pragma once
#include <iosfwd>
#include <string>

#include "model/CMeasures.h"
#include "store/CStoreData.h"
#include "tools/CommandArgs.h"

// The measurement name a command works on, read from a measurement data file
// or, by customer and measurement name, from a store file.
struct MeasureChoice {
    CStoreData store;      // the store read (defaults for a data file)
    CMeasures measures;    // a data file's measurement name
    CMeasures* names = nullptr;  // into measures or store
    std::string customer;  // empty for a data file
};

// What a command's arguments say about the measurement it works on.
struct MeasureRequest {
    std::string path;
    std::string customer;
    std::string name;
    bool hasCustomerAndName = false;  // a store file needs both
    int measure = 1;                  // counted from 1
};

// How choosing ended: exitOk with the measurement in range; exitUsage with
// the usage already on err; exitDataError with message (one line, no
// newline; a file that cannot be opened or read included) for the command
// to report its own way.
struct ChoiceOutcome {
    int status = 0;
    std::string message;
};

// Reads the file request names (a measurement data file or a store file)
// into choice for the command `kvztool <command>`.
ChoiceOutcome ChooseMeasure(const std::string& command, const char* usage, const MeasureRequest& request,
                            MeasureChoice& choice, std::ostream& err);

// The file, customer and measurement name of split (its first positional
// argument, --customer, --name); the measurement number stays as it is.
void ReadMeasureRequest(const CommandArgs& split, MeasureRequest& request);
