#pragma once

// Maps the face names the program asks for onto Debian fonts:
// "ＭＳ ゴシック" -> IPAGothic, "ＭＳ Ｐゴシック" -> IPAPGothic,
// "Century" -> C059. Safe to call more than once.
void RegisterFontSubstitutes();
