#pragma once
#include "dialogs/CDataFileDlg.h"

// "データのインポート": reads a measurement data file and files it under the
// chosen customer as a new measurement name (N, or N1, N2 ... when N is
// taken); a file without a measurement is refused. Imported() tells the
// main window to refresh its chooser.
class CInData : public CDataFileDlg {
    Q_OBJECT
public:
    explicit CInData(CCustomers& customers, QWidget* parent = nullptr);

    // A file handed to the viewer: the first 読込... reads it without asking
    // (the dialog names it); later ones ask as usual. Empty: none.
    void ChooseFile(const QString& path);

signals:
    void Imported();

protected:
    void OnDefaultButton() override;

private:
    QString AskOpenPath();
    QString TakeChosenFile();

    QString m_strChosenFile;
    class QLabel* m_pChosenFile = nullptr;
};
