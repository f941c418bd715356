#pragma once
#include "dialogs/CDataFileDlg.h"

// "データのエクスポート": writes the chosen measurement name to a
// measurement data file.
class COutData : public CDataFileDlg {
    Q_OBJECT
public:
    explicit COutData(CCustomers& customers, QWidget* parent = nullptr);

    // The name proposed for the file: "DAT_" and the local time to the minute.
    static QString ProposedFileName();

protected:
    void OnDefaultButton() override;

private:
    QString AskSavePath();
};
