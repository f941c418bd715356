#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool parse [--trigg-grouping N] [--summary] FILE
// Reads a recorder text file as the receive session's file source does and
// prints the measurements (or their counts) as JSON.
int RunParse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
