/*
 * Builds the window that export and import share and keeps two index members in step with its
 * drop-down lists. Opening the dialog fills the customers and selects the first, which in turn
 * fills the measurement names. The default button reads both choices again and only then hands
 * over to the derived class's OnDefaultButton(); nothing here closes the dialog afterwards.
 */
#include "dialogs/CDataFileDlg.h"

#include "dialogs/NameLists.h"
#include "support/CElidingComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDataFileDlg::CDataFileDlg(CCustomers& customers, const QString& caption, const QString& prompt,
                           const QString& defaultText, QWidget* parent)
    : CxDialog(parent)
    , m_customers(customers)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    auto* form = new QFormLayout;
    m_pCustomers = new CElidingComboBox(this);
    m_pCustomers->setObjectName("1065");
    m_pMeasNames = new CElidingComboBox(this);
    m_pMeasNames->setObjectName("1066");
    form->addRow(QStringLiteral("需要家名称："), m_pCustomers);
    form->addRow(QStringLiteral("測定名称："), m_pMeasNames);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* run = new QPushButton(defaultText, this);
    run->setObjectName("1");
    run->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("2");
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_pCustomers, &QComboBox::currentIndexChanged, this, &CDataFileDlg::OnSelChangeCustomer);
    connect(run, &QPushButton::clicked, this, &CDataFileDlg::OnDefaultClicked);
    connect(cancel, &QPushButton::clicked, this, &CDataFileDlg::reject);
}

void CDataFileDlg::InsertBelowPrompt(QWidget* line)
{
    // The prompt is item 0 of the layout, so 1 puts the line right under it, above any line
    // inserted earlier. The cast holds because the constructor installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, line);
}

void CDataFileDlg::OnInitDialog()
{
    FillNames(m_pCustomers, m_customers);
    m_nCustomer = 0;
    PushSelections();
    OnSelChangeCustomer();
}

void CDataFileDlg::ReadSelections()
{
    ReadNamePair(m_pCustomers, m_pMeasNames, m_nCustomer, m_nMeasName);
}

void CDataFileDlg::PushSelections()
{
    PushNamePair(m_pCustomers, m_pMeasNames, m_nCustomer, m_nMeasName);
}

void CDataFileDlg::OnSelChangeCustomer()
{
    ReadSelections();
    if (m_nCustomer < 0)
        return;
    FillNames(m_pMeasNames, SelectedCustomer());
    // The old index belonged to the former customer's names, so the new customer starts at its
    // first one.
    m_nMeasName = 0;
    PushSelections();
}

void CDataFileDlg::OnDefaultClicked()
{
    ReadSelections();
    // Derived classes index with these numbers without testing them; an empty list ends the click
    // here.
    if (m_nCustomer < 0 || m_nMeasName < 0)
        return;
    OnDefaultButton();
}
