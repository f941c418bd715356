#pragma once
#include "dialogs/CDataFileDlg.h"

// "データのインポート": reads a measurement data file and files it under the
// chosen customer as a new measurement name (N, or N1, N2 ... when N is
// taken). Imported() tells the main window to refresh its chooser.
class CInData : public CDataFileDlg {
    Q_OBJECT
public:
    explicit CInData(CCustomers& customers, QWidget* parent = nullptr);

signals:
    void Imported();

protected:
    void OnDefaultButton() override;

private:
    QString AskOpenPath();
};
