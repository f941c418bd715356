#pragma once
#include <string_view>

// Single-byte text tests shared by the record parser, the receive session and
// the name entries. They look at bytes below 0x80 only, so they hold for
// code page 932 and UTF-8 alike: no byte of a wider character is ever taken
// for white space.
namespace AsciiText {

// Space, tab, LF, VT, FF or CR.
inline bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// text without the single-byte white space at both ends; a full-width
// space stays.
std::string_view Trim(std::string_view text);

// Whether text holds no byte of 0x80 or above.
bool IsAscii(std::string_view text);

}  // namespace AsciiText
