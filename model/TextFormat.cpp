/*
 * Formats by printf rules in two passes, one to measure and one to write, and pads text by its
 * code-page-932 length.
 */
#include "model/TextFormat.h"

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <vector>

#include "model/Cp932.h"

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up its argument list, so it runs on a copy and args stays unread for the
    // writing pass.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 0) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    return std::string(buffer.data(), static_cast<size_t>(size > 0 ? size : 0));
}

std::string PadRight(std::string_view text, int width)
{
    const std::optional<std::string> bytes = Cp932::FromUtf8(text);
    const int length = static_cast<int>(bytes ? bytes->size() : text.size());
    std::string padded(text);
    // Padding counts converted bytes: two full-width characters at width 6 get two blanks.
    if (length < width)
        padded.append(static_cast<size_t>(width - length), ' ');
    return padded;
}
