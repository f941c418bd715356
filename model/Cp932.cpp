/*
 * Converts text between UTF-8, UTF-16 and code page 932 through lookup tables, one character at a
 * time. Towards code page 932, each input is first decoded to a code point and then looked up by
 * Encode; the other way, the byte tables give the code point and AppendUtf8 writes it. The
 * directions treat failure differently: FromUtf8 gives up on the whole text, while ToUtf8 and
 * FromUtf16 put in a substitute and go on.
 */
#include "model/Cp932.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Cp932 {

namespace {

struct Cp932Pair {
    uint16_t codePoint;
    uint16_t code;
};

#include "model/Cp932Table.inc"

// Lies above 0x10FFFF, so it cannot be mistaken for a decoded character.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;
constexpr char32_t kDefaultChar = 0x30FB;

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Closes the gap between the two lead ranges: 0x81-0x9F give 0-30 and 0xE0-0xFC give 31-59. The
// byte must have passed IsLead.
unsigned LeadIndex(unsigned char b) { return b <= 0x9F ? b - 0x81u : b - 0xE0u + (0xA0u - 0x81u); }

// The bytes of one code point, or an empty string when it has none.
std::string Encode(char32_t cp)
{
    if (cp > 0xFFFF)
        return {};
    // The binary search needs kEncode sorted by codePoint in ascending order.
    const auto it = std::lower_bound(std::begin(kEncode), std::end(kEncode), cp,
                                     [](const Cp932Pair& p, char32_t c) { return p.codePoint < c; });
    if (it == std::end(kEncode) || it->codePoint != cp)
        return {};
    // Codes below 0x100 are single bytes; the others go out high byte first.
    if (it->code < 0x100)
        return std::string(1, static_cast<char>(it->code));
    return {static_cast<char>(it->code >> 8), static_cast<char>(it->code & 0xFF)};
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+30FB, for example, becomes E3 83 BB.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads one code point at pos and moves past it; kNoCharacter on a
// malformed, overlong or surrogate sequence.
char32_t NextUtf8(std::string_view s, size_t& pos)
{
    // pos moves past the lead even when the sequence is bad, so a caller's loop advances on each
    // call. pos must be below s.size().
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t cp;
    char32_t least;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return kNoCharacter;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80)
            return kNoCharacter;
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    // least rejects overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must
    // reach.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kNoCharacter;
    return cp;
}

}  // namespace

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextUtf8(utf8, pos);
        const std::string bytes = cp == kNoCharacter ? std::string() : Encode(cp);
        // Encode returns at least one byte for a character it knows, so empty means failure. An
        // empty input skips the loop and gives an empty string, not nullopt.
        if (bytes.empty())
            return std::nullopt;
        out += bytes;
    }
    return out;
}

bool IsRepresentable(std::string_view utf8) { return FromUtf8(utf8).has_value(); }

std::string ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (size_t pos = 0; pos < bytes.size(); ++pos) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        if (!IsLead(b)) {
            const uint16_t cp = kSingle[b];
            AppendUtf8(out, cp == kUndefined ? kDefaultChar : cp);
            continue;
        }
        const auto trail = pos + 1 < bytes.size() ? static_cast<unsigned char>(bytes[pos + 1]) : 0u;
        if (trail < kTrailFirst || trail > kTrailLast) {
            AppendUtf8(out, kDefaultChar);  // the lead alone; the next byte stands on its own
            continue;
        }
        ++pos;
        // kDouble is one flat array with a row of kTrailLast - kTrailFirst + 1 entries for each
        // lead byte.
        const uint16_t cp = kDouble[LeadIndex(b) * (kTrailLast - kTrailFirst + 1) + (trail - kTrailFirst)];
        AppendUtf8(out, cp == kUndefined ? kDefaultChar : cp);
    }
    return out;
}

std::string FoldAsciiCase(std::string_view cp932)
{
    std::string out(cp932);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        // Skips the trail byte. A lead at the very end moves i past the size, which just ends the
        // loop.
        if (IsLead(b))
            ++i;
        else if (b >= 'A' && b <= 'Z')
            out[i] = static_cast<char>(b - 'A' + 'a');
    }
    return out;
}

std::string FromUtf16(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        // Joins a surrogate pair and consumes both units: D842 DFB7 becomes U+20BB7. Encode has no
        // form above U+FFFF, so the pair gives one '?', not two.
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        const std::string bytes = surrogate ? std::string() : Encode(cp);
        out += bytes.empty() ? std::string("?") : bytes;
    }
    return out;
}

}  // namespace Cp932
