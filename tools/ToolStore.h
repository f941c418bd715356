#pragma once
#include <iosfwd>
#include <string>

#include "store/CStoreData.h"

// Reads the store file at path for a command, without the viewer's copy
// aside: a command that fails leaves every file as it was. A missing file
// gives the defaults when mayBeMissing. False (message on err) when the
// store cannot be read whole.
bool ReadToolStore(const std::string& path, bool mayBeMissing, CStoreData& data, std::ostream& err);

// The file's bytes; false (message on err) when it cannot be read.
bool ReadToolFile(const std::string& command, const std::string& path, std::string& bytes, std::ostream& err);
