#pragma once
#include <QValidator>
#include <string>
#include <string_view>

class QLineEdit;

// Entry of customer, measurement and channel names. Names are stored as
// code-page-932 bytes, so their length is counted in those bytes and a
// character that code page 932 cannot hold is refused.
namespace NameEntry {

// Code-page-932 bytes of a text; a character without a code-page-932 form
// counts as two.
int CountBytes(const QString& text);

// Limits what can be typed into `edit` to `maxBytes` code-page-932 bytes.
void LimitTextBytes(QLineEdit* edit, int maxBytes);

// Takes the text of `edit` into `text`. A text with a character code page
// 932 cannot hold, or longer than `maxBytes`, is refused with a message and
// the focus goes to the edit; `text` is then left unchanged.
bool ValidateTextLength(QLineEdit* edit, int maxBytes, std::string& text);

}
