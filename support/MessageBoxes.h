#pragma once
#include <QString>

class QWidget;

// The program's modal message boxes: one icon per kind of message, the
// application's name as caption, and Yes/No for the questions.
namespace MessageBoxes {
void ShowError(QWidget* parent, const QString& text);
void ShowWarning(QWidget* parent, const QString& text);
void ShowInformation(QWidget* parent, const QString& text);
bool AskYesNo(QWidget* parent, const QString& text);
// OK / キャンセル before a long job; true for OK.
bool AskOkCancel(QWidget* parent, const QString& text);
}
