#pragma once
#include <optional>
#include <string>
#include <string_view>

// Code page 932 (Shift-JIS with the NEC and IBM extension rows), the same
// tables on every platform. Texts live in memory as UTF-8; files and key
// comparisons use the code-page-932 bytes.
namespace Cp932 {

// The code-page-932 bytes of a UTF-8 text; nullopt when the text is not
// valid UTF-8 or holds a character code page 932 cannot represent.
std::optional<std::string> FromUtf8(std::string_view utf8);

bool IsRepresentable(std::string_view utf8);

// The bytes with single-byte A-Z folded to a-z. The second byte of a
// double-byte character is left alone: folding it would make distinct
// characters such as 山 (8E 52) and 屍 (8E 72) equal.
std::string FoldAsciiCase(std::string_view cp932);

// The UTF-8 text of code-page-932 bytes. A byte or pair that names no
// character becomes "・" (U+30FB), the platform's own default character.
std::string ToUtf8(std::string_view bytes);

// The code-page-932 bytes of UTF-16 units; a unit or pair without a
// code-page-932 form becomes '?', as the platform's conversion does.
std::string FromUtf16(std::u16string_view units);

}  // namespace Cp932
