#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool print FILE [--customer NAME --name MEASNAME] [--measure N]
//   [--from "YYYY/MM/DD HH:MM:SS"] [--to "YYYY/MM/DD HH:MM:SS"] [--targets N]
//   [--page-size A4|A3|B5|Letter] [--landscape] [--margins TOP,BOTTOM,LEFT,RIGHT] OUT.pdf
// Writes the pages the print command draws for the measurement into a PDF,
// on pages without unprintable borders, and prints the page counts as JSON.
int RunPrint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
