#pragma once

class QDialog;
class QDialogButtonBox;

// The "OK" (control 1) and "キャンセル" (control 2) buttons of a dialog,
// wired to its accept() and reject().
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);
