/*
 * Collects the program's arguments as UTF-8, leaving out the program name at index 0.
 */
#include "base/Utf8Arguments.h"

#include "base/Utf8Path.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <shellapi.h>
#endif

#ifdef _WIN32
std::vector<std::string> Utf8Arguments(int, char**)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // If the split failed, wide is null and the loop never runs, giving an empty list.
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(Utf8FromPath(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
    return arguments;
}
#else
std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
#endif
