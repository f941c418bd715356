#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool sheet FILE [--customer NAME --name MEASNAME] [--measure N]
//   --kind interval|outage|trigger [--order 0|1|2] [--json] [--encoding utf-8|cp932]
// Prints one list of a sheet, cell texts as the viewer shows them: as CSV,
// or as JSON with the captions and the summary lines.
int RunSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
