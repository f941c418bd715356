#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool export STORE --customer NAME --name MEASNAME OUT.DAT
// Writes one measurement name of a store file as a measurement data file.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
