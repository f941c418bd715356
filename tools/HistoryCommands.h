#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool compare FILE --customer NAME --name MEASNAME [--channels 1,3,5] [--json] [--encoding utf-8|cp932]
// The figures of every recording of a place, per channel: the statistics
// table of the comparison window.
int RunCompare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// kvztool trend FILE --customer NAME --name MEASNAME --channel K [--json] [--encoding utf-8|cp932]
// The daily band and mean of one channel across every recording of a place.
int RunTrend(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
