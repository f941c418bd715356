#pragma once
#include <memory>

class QTranslator;

// Qt's own texts (Yes/No, the file, colour and printer dialogs) in Japanese,
// whatever the locale, as the rest of the interface is. The catalogue stays
// installed while the returned translator lives; nullptr when it cannot be
// found among Qt's translations.
std::unique_ptr<QTranslator> InstallQtJapaneseTexts();
