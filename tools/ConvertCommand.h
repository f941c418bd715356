#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool convert IN.txt OUT.DAT [--name NAME] [--ch-name K=TEXT ...]
// Parses a recorder text file as kvztool parse does and writes the
// measurements as a measurement data file; on a data error, or when the file
// holds no measurement, writes nothing.
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
