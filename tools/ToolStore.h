#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "store/CStoreData.h"

// Reads the store file at path for `kvztool <command>`, without the viewer's
// copy aside: a command that fails leaves every file as it was. A missing
// file gives the defaults when mayBeMissing. False (message on err) when the
// store cannot be read whole.
bool ReadToolStore(const std::string& command, const std::string& path, bool mayBeMissing, CStoreData& data,
                   std::ostream& err);

// The signature and version at the start of the file at path (empty and 0
// where the file is too short to hold them); false (message on err) when it
// cannot be opened.
bool ReadFileHeader(const std::string& command, const std::string& path, std::string& signature, int32_t& version,
                    std::ostream& err);
