#pragma once
#include <vector>

// The faces the program asks for ("ＭＳ ゴシック", "ＭＳ Ｐゴシック",
// "Century") with the families tried in their place, in order, when a face
// is not installed. Windows has its own table: the MS faces are optional
// there outside Japanese installations and "Century" comes with Office; the
// other table names Debian fonts, which the Windows one tries last.
struct CxFontSubstitute {
    const char* face;
    std::vector<const char*> fallbacks;
};
enum class CxFontPlatform { windows, other };
const std::vector<CxFontSubstitute>& FontSubstitutes(CxFontPlatform platform);

// Registers the table of the platform the program runs on. Safe to call
// more than once.
void RegisterFontSubstitutes();
