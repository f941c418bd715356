#pragma once
#include <string>

#include "model/CMeasures.h"
#include "store/CStoreData.h"

// The measurement name a command works on, read from a measurement data file
// or, by customer and measurement name, from a store file.
struct MeasureChoice {
    CStoreData store;      // the store read (defaults for a data file)
    CMeasures measures;    // a data file's measurement name
    CMeasures* names = nullptr;  // into measures or store
    std::string customer;  // empty for a data file
};

// Fills choice from the file at path with the given signature; "" on
// success, otherwise the failure's message, prefixed with command.
std::string ReadMeasureChoice(const std::string& command, const std::string& path, const std::string& signature,
                              const std::string& customer, const std::string& name, MeasureChoice& choice);
