/*
 * Measures and checks names by their code-page-932 size, one whole character at a time. The
 * validator that LimitTextBytes installs bounds only the length, so an unrepresentable character
 * can still be typed and counts as two bytes. ValidateTextLength refuses such characters when a
 * dialog takes the text over, and checks the length again for text that did not come from typing.
 */
#include "dialogs/NameEntry.h"

#include "model/Cp932.h"
#include "support/MessageBoxes.h"

#include <QLineEdit>

namespace {

// The characters of a text, a surrogate pair kept together.
QStringList Characters(const QString& text)
{
    QStringList characters;
    for (int i = 0; i < text.size();) {
        // A high surrogate at the very end has no partner and is taken alone, so mid() never
        // reaches past the text.
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        characters << text.mid(i, width);
        i += width;
    }
    return characters;
}

QString FirstUnrepresentable(const QString& text)
{
    for (const QString& character : Characters(text)) {
        if (!Cp932::IsRepresentable(character.toStdString()))
            return character;
    }
    return {};
}

// Refuses, as a typed character is refused, any text beyond the limit.
class CByteLimitValidator : public QValidator {
public:
    CByteLimitValidator(int maxBytes, QObject* parent)
        : QValidator(parent)
        , m_nMaxBytes(maxBytes)
    {
    }

    State validate(QString& input, int&) const override
    {
        // Invalid, not Intermediate, makes the line edit drop the keystroke at once.
        return NameEntry::CountBytes(input) <= m_nMaxBytes ? Acceptable : Invalid;
    }

private:
    int m_nMaxBytes;
};

}

namespace NameEntry {

int CountBytes(const QString& text)
{
    int bytes = 0;
    for (const QString& character : Characters(text)) {
        const auto encoded = Cp932::FromUtf8(character.toStdString());
        // "AB漢" counts 1 + 1 + 2 = 4.
        bytes += encoded ? int(encoded->size()) : 2;
    }
    return bytes;
}

void LimitTextBytes(QLineEdit* edit, int maxBytes)
{
    edit->setValidator(new CByteLimitValidator(maxBytes, edit));
}

bool ValidateTextLength(QLineEdit* edit, int maxBytes, std::string& text)
{
    const QString typed = edit->text();
    QString problem;
    bool lengthProblem = false;
    // Checked before the length, so a text with both problems gets the message about the
    // character.
    if (const QString bad = FirstUnrepresentable(typed); !bad.isEmpty()) {
        problem = QStringLiteral("「%1」は使用できない文字です\n"
                                 "シフトJISで表せない文字は登録できません")
                      .arg(bad);
    } else if (CountBytes(typed) > maxBytes) {
        // A limit of 50 bytes reads as 25 full-width or 50 half-width characters.
        problem = QStringLiteral("全角%1文字（半角%2文字）以内で入力してください").arg(maxBytes / 2).arg(maxBytes);
        lengthProblem = true;
    }
    if (problem.isEmpty()) {
        text = typed.toStdString();
        return true;
    }
    QWidget* dialog = edit->window();
    if (lengthProblem)
        MessageBoxes::ShowWarning(dialog, problem);
    else
        MessageBoxes::ShowError(dialog, problem);
    edit->setFocus();
    edit->selectAll();
    return false;
}

}
