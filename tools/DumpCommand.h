#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool dump FILE
// Prints a measurement data file or a store file, told apart by the
// signature, as JSON. 0 read whole; 1 damaged, unsupported or truncated.
int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
