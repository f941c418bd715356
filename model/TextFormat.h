#pragma once
#include "base/PrintfFormat.h"

#include <string>
#include <string_view>

// printf-style formatting into a std::string.
std::string FormatText(const char* format, ...) KVZ_PRINTF_FORMAT(1, 2);

// printf's "%-*s": text padded with blanks to width bytes, the bytes being
// those of its code-page-932 form (two for a full-width character), as the
// recorder's names are counted.
std::string PadRight(std::string_view text, int width);
