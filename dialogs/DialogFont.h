#pragma once
#include <QFont>

class QWidget;

// The 10-point "ＭＳ ゴシック" of the name dialogs' lists and edits,
// created once per process.
const QFont& NameDialogFont(const QWidget* window);
