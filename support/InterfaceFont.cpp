/*
 * Registers the font substitutes, then replaces just the family in the application's default font.
 */
#include "support/InterfaceFont.h"

#include "support/CxFontSubstitutes.h"

#include <QApplication>
#include <QFont>

void UseInterfaceFont()
{
    RegisterFontSubstitutes();
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック")});
    QApplication::setFont(font);
}
