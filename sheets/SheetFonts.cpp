/*
 * Builds the sheets' two fonts on first use and hands out references to the same objects from then
 * on.
 */
#include "sheets/SheetFonts.h"

#include "support/CxFontSubstitutes.h"

namespace {

QFont MakeFont(const QString& face, int points, bool bold)
{
    // Substitutes are registered before the font is made, so they are in place when its face name
    // is resolved.
    RegisterFontSubstitutes();
    QFont font(face);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace

const QFont& SheetTitleFont()
{
    // A function-local static is created at the first call, not at program start, when no
    // QGuiApplication exists yet.
    static const QFont font = MakeFont(QStringLiteral("ＭＳ Ｐゴシック"), 10, true);
    return font;
}

const QFont& SheetFixedFont()
{
    static const QFont font = MakeFont(QStringLiteral("ＭＳ ゴシック"), 9, false);
    return font;
}
