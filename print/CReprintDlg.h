#pragma once
#include "support/CxDialog.h"

class QSpinBox;

// "印刷": which pages of a job to print and how many copies, so that pages
// jammed in the printer can be printed again from the preview.
class CReprintDlg : public CxDialog {
    Q_OBJECT
public:
    static constexpr int kMaxCopies = 99;

    explicit CReprintDlg(QWidget* parent = nullptr);

    int m_nPages = 1;   // pages of the job
    int m_nFirst = 1;   // chosen range, 1-based, after OK
    int m_nLast = 1;
    int m_nCopies = 1;

    void accept() override;

    QSpinBox* FirstBox() const { return m_spFirst; }
    QSpinBox* LastBox() const { return m_spLast; }
    QSpinBox* CopiesBox() const { return m_spCopies; }

private:
    void OnInitDialog() override;

    QSpinBox* m_spFirst;
    QSpinBox* m_spLast;
    QSpinBox* m_spCopies;
};
