/*
 * Loads three spin boxes from the public members when the dialog is initialised, and writes them
 * back only when OK passes the range check. The caller therefore sets the members before running
 * the dialog, and a cancelled dialog leaves them as they were.
 */
#include "print/CReprintDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "support/MessageBoxes.h"
#include "support/OkCancelButtons.h"

CReprintDlg::CReprintDlg(QWidget* parent) : CxDialog(parent)
{
    setWindowTitle(QStringLiteral("印刷"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* range = new QHBoxLayout;
    m_spFirst = new QSpinBox(this);
    m_spFirst->setObjectName(QStringLiteral("first"));
    m_spLast = new QSpinBox(this);
    m_spLast->setObjectName(QStringLiteral("last"));
    range->addWidget(m_spFirst);
    range->addWidget(new QLabel(QStringLiteral("～"), this));
    range->addWidget(m_spLast);
    form->addRow(QStringLiteral("ページ："), range);
    m_spCopies = new QSpinBox(this);
    m_spCopies->setObjectName(QStringLiteral("copies"));
    m_spCopies->setRange(1, kMaxCopies);
    form->addRow(QStringLiteral("部数："), m_spCopies);
    layout->addLayout(form);
    layout->addWidget(MakeOkCancelButtons(this));
}

void CReprintDlg::OnInitDialog()
{
    // Ranges are set before values because setValue clamps to the range in force. A job of 0 pages
    // still gets the range 1 to 1.
    for (QSpinBox* box : {m_spFirst, m_spLast})
        box->setRange(1, std::max(1, m_nPages));
    m_spFirst->setValue(m_nFirst);
    m_spLast->setValue(m_nLast);
    m_spCopies->setValue(m_nCopies);
}

void CReprintDlg::accept()
{
    // Equal ends are valid and mean one page. A reversed range such as 5 to 3 keeps the dialog
    // open.
    if (m_spFirst->value() > m_spLast->value()) {
        MessageBoxes::ShowError(this, QStringLiteral("ページの範囲が正しくありません。"));
        return;
    }
    m_nFirst = m_spFirst->value();
    m_nLast = m_spLast->value();
    m_nCopies = m_spCopies->value();
    QDialog::accept();
}
