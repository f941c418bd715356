#pragma once
#include <QFont>

// The sheets' screen fonts, created once per process and kept:
// "ＭＳ Ｐゴシック" 10 points bold for titles, "ＭＳ ゴシック" 9 points for the
// fixed-pitch summary lines, the lists and the drawn header.
const QFont& SheetTitleFont();
const QFont& SheetFixedFont();
