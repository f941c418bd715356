/*
 * Byte-level trimming and ASCII testing that allocate nothing; Trim returns a view into the
 * caller's bytes.
 */
#include "model/AsciiText.h"

#include <cstdint>
#include <cstring>

namespace AsciiText {

std::string_view Trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    // Stopping at begin makes text of white space alone an empty view.
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Eight bytes at a time: recorder files are mostly plain ASCII lines.
bool IsAscii(std::string_view text)
{
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    uint64_t high = 0;
    for (; i + 8 <= text.size(); i += 8) {
        // memcpy, because text.data() need not be aligned for a 64-bit load.
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        high |= word;
    }
    for (; i < text.size(); ++i)
        high |= static_cast<unsigned char>(text[i]);
    return (high & kHighBits) == 0;
}

}  // namespace AsciiText
