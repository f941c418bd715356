#pragma once
#include <string>
#include <vector>

// The program's arguments (without its name) as UTF-8, as the program keeps
// text. On Windows they come from the command line as the system keeps it,
// in UTF-16: argv holds them in the ANSI code page, which loses every
// character that code page cannot spell (a Japanese name on most systems).
std::vector<std::string> Utf8Arguments(int argc, char** argv);
