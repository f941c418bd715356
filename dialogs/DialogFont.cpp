/*
 * Builds the name dialogs' shared font on the first call; later calls return it whatever window
 * they pass.
 */
#include "dialogs/DialogFont.h"

#include "support/CxFontSubstitutes.h"
#include "support/XGDI.h"

const QFont& NameDialogFont(const QWidget* window)
{
    static const QFont font = [window] {
        RegisterFontSubstitutes();
        QFont created;
        XGDI::CreateWindowFont("ＭＳ ゴシック", window, created, 100, false);
        return created;
    }();
    return font;
}
