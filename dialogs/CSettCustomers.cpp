/*
 * Edits the customers, their measurement names and the channel names directly in m_customers. The
 * members for the two selected rows and the edit texts mirror the widgets: Read() brings widgets
 * into members, Push() writes members to widgets. A button handler reads, changes m_customers,
 * refills the list, pushes the new index and then calls the selection handler. OnSelectCustomer()
 * ends in OnSelectMeasName(), so a change of customer also renews everything below it.
 */
#include "dialogs/CSettCustomers.h"

#include "dialogs/CSettChName.h"
#include "dialogs/DialogFont.h"
#include "dialogs/NameEntry.h"
#include "dialogs/NameLists.h"
#include "model/AsciiText.h"
#include "support/MessageBoxes.h"
#include "support/OkCancelButtons.h"

#include <QDialogButtonBox>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace {

// Object names of the CH1 to CH8 edits, by channel index; the numbers skip 1070.
constexpr std::array<int, 8> kChEditIds{1068, 1069, 1071, 1072, 1073, 1074, 1075, 1076};

// A rename onto the name of another entry of the list replaces that entry
// and every measurement filed under it, so it is asked first: nothing else
// would show what went. question names the other entry with %1.
template <typename List>
bool MayRenameOnto(QWidget* parent, const List& list, int renamed, const std::string& name, const char* question)
{
    // Only found tells whether the name exists. A match at the renamed entry's own position, such
    // as a name left unchanged, replaces nothing and needs no question.
    int found = 0;
    const int other = list.Find(name, &found);
    if (!found || other == renamed)
        return true;
    const QString otherName = QString::fromStdString(list.GetAt(other).m_strName);
    return MessageBoxes::AskYesNo(parent, QString::fromUtf8(question).arg(otherName));
}

// Returns the widget with its own type, so it can be numbered in the expression that creates it.
template <typename Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// A list's selection as a sorted position, -1 for none.
int SelectedRow(const QListWidget* list)
{
    // The selection is asked rather than the current row, because clearSelection() in SelectRow()
    // leaves the current row set while nothing is selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void SelectRow(QListWidget* list, int row)
{
    // Without the blocker, selecting from code would run OnSelectCustomer() or OnSelectMeasName()
    // in the middle of Push(), and those push again themselves. A row outside the list, such as
    // -1, clears the selection.
    const QSignalBlocker quiet(list);
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    else
        list->clearSelection();
}

void SetText(QLineEdit* edit, const std::string& text)
{
    edit->setText(QString::fromStdString(text));
}

}

CSettCustomers::CSettCustomers(QWidget* parent)
    : CxDialog(parent)
{
    setWindowTitle(QStringLiteral("需要家情報の編集"));
    auto* layout = new QVBoxLayout(this);
    const NameColumn customers = BuildNameColumn(
        QStringLiteral("需要家名称："), 1045, 1047, {1049, 1050, 1051},
        {&CSettCustomers::OnAddCustomer, &CSettCustomers::OnDeleteCustomer, &CSettCustomers::OnRenameCustomer});
    const NameColumn measNames = BuildNameColumn(
        QStringLiteral("測定名称："), 1040, 1048, {1052, 1053, 1054},
        {&CSettCustomers::OnAddMeasName, &CSettCustomers::OnDeleteMeasName, &CSettCustomers::OnRenameMeasName});
    m_pCustomerList = customers.list;
    m_pCustomerEdit = customers.edit;
    m_pMeasNameList = measNames.list;
    m_pMeasEdit = measNames.edit;
    connect(m_pCustomerList, &QListWidget::itemSelectionChanged, this, &CSettCustomers::OnSelectCustomer);
    connect(m_pMeasNameList, &QListWidget::itemSelectionChanged, this, &CSettCustomers::OnSelectMeasName);
    auto* columns = new QHBoxLayout;
    columns->addWidget(customers.widget);
    columns->addWidget(measNames.widget);
    columns->addWidget(BuildChannelGroup());
    layout->addLayout(columns);
    layout->addWidget(MakeOkCancelButtons(this));
}

// A list of names under its label, the edit for a name, and the buttons
// "▲ 追加", "▼ 削除" and "■ 更新".
CSettCustomers::NameColumn CSettCustomers::BuildNameColumn(const QString& label, int listId, int editId,
                                                          const std::array<int, 3>& buttonIds,
                                                          const std::array<Handler, 3>& handlers)
{
    NameColumn made;
    made.widget = new QWidget(this);
    auto* layout = new QVBoxLayout(made.widget);
    layout->addWidget(new QLabel(label, made.widget));
    made.list = Named(new QListWidget(made.widget), listId);
    made.edit = Named(new QLineEdit(made.widget), editId);
    layout->addWidget(made.list);
    layout->addWidget(made.edit);
    auto* buttons = new QHBoxLayout;
    // The position ties the three arrays together: add, delete, rename. The button numbers and
    // handlers passed in must keep this order.
    const std::array<const char*, 3> texts{"▲ 追加", "▼ 削除", "■ 更新"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* button = Named(new QPushButton(QString::fromUtf8(texts[i]), made.widget), buttonIds[i]);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, handlers[i]);
    }
    layout->addLayout(buttons);
    return made;
}

QWidget* CSettCustomers::BuildChannelGroup()
{
    auto* group = new QGroupBox(QStringLiteral("ＣＨ名称："), this);
    auto* grid = new QGridLayout(group);
    for (int ch = 0; ch < 8; ++ch) {
        m_chEdits[ch] = Named(new QLineEdit(group), kChEditIds[ch]);
        // Display only: channel names are changed through OnEditChNames(), which stores them in
        // the measurement name.
        m_chEdits[ch]->setReadOnly(true);
        grid->addWidget(new QLabel(QStringLiteral("CH%1：").arg(ch + 1), group), ch, 0);
        grid->addWidget(m_chEdits[ch], ch, 1);
    }
    auto* edit = Named(new QPushButton(QStringLiteral("編集..."), group), 1055);
    edit->setAutoDefault(false);
    grid->addWidget(edit, 8, 1);
    connect(edit, &QPushButton::clicked, this, &CSettCustomers::OnEditChNames);
    return group;
}

void CSettCustomers::OnInitDialog()
{
    const QFont& font = NameDialogFont(this);
    for (QWidget* control : std::initializer_list<QWidget*>{m_pCustomerList, m_pMeasNameList, m_pCustomerEdit, m_pMeasEdit})
        control->setFont(font);
    for (QLineEdit* edit : m_chEdits)
        edit->setFont(font);
    for (QLineEdit* edit : {m_pCustomerEdit, m_pMeasEdit})
        NameEntry::LimitTextBytes(edit, kMaxBytes);
    FillCustomerList();
    // The row has to be pushed before OnSelectCustomer(), which reads the index back from the
    // list. Without customers there is no row 0 to select, and the index reads back as -1.
    m_nCustomer = 0;
    Push();
    OnSelectCustomer();
}

// Takes over both texts and both rows, or nothing. The texts are validated into locals first, so a
// text that fails leaves all four members as they were, and the callers give up on false.
bool CSettCustomers::Read()
{
    std::string customer = m_strCustomerEdit;
    std::string measName = m_strMeasEdit;
    if (!NameEntry::ValidateTextLength(m_pCustomerEdit, kMaxBytes, customer)
        || !NameEntry::ValidateTextLength(m_pMeasEdit, kMaxBytes, measName))
        return false;
    m_nCustomer = SelectedRow(m_pCustomerList);
    m_nMeasName = SelectedRow(m_pMeasNameList);
    m_strCustomerEdit = customer;
    m_strMeasEdit = measName;
    return true;
}

// The lists must already hold their new names, since SelectRow() checks the row against the list's
// count.
void CSettCustomers::Push()
{
    SelectRow(m_pCustomerList, m_nCustomer);
    SelectRow(m_pMeasNameList, m_nMeasName);
    SetText(m_pCustomerEdit, m_strCustomerEdit);
    SetText(m_pMeasEdit, m_strMeasEdit);
    for (int ch = 0; ch < 8; ++ch)
        SetText(m_chEdits[ch], m_strChEdit[ch]);
}

void CSettCustomers::FillCustomerList()
{
    FillNames(m_pCustomerList, m_customers);
}

void CSettCustomers::FillMeasNameList()
{
    // Needs a chosen customer; the callers test m_nCustomer before they come here.
    FillNames(m_pMeasNameList, m_customers.GetAt(m_nCustomer));
}

void CSettCustomers::OnSelectCustomer()
{
    if (!Read())
        return;
    m_strCustomerEdit.clear();
    {
        // Clearing the list can signal a changed selection, which would run OnSelectMeasName()
        // while the members are only half renewed.
        const QSignalBlocker quiet(m_pMeasNameList);
        m_pMeasNameList->clear();
    }
    m_nMeasName = -1;
    if (m_nCustomer >= 0) {
        m_strCustomerEdit = m_customers.GetAt(m_nCustomer).m_strName;
        FillMeasNameList();
        // For a customer without measurement names row 0 does not exist: Push() then clears the
        // selection, and the Read() in OnSelectMeasName() turns the index into -1.
        m_nMeasName = 0;
    }
    Push();
    // Push() keeps the lists' signals quiet, so the next level has to be called by hand.
    OnSelectMeasName();
}

void CSettCustomers::OnSelectMeasName()
{
    if (!Read())
        return;
    // Emptied first, so that with nothing selected the name edit goes blank instead of keeping the
    // former name.
    m_strMeasEdit.clear();
    if (HasSelectedMeasName()) {
        const CMeasures& measures = m_customers.GetAt(m_nCustomer).GetAt(m_nMeasName);
        m_strMeasEdit = measures.m_strName;
        std::copy(std::begin(measures.m_strChName), std::end(measures.m_strChName), m_strChEdit.begin());
    }
    Push();
}

bool CSettCustomers::HasSelectedMeasName() const
{
    return m_nCustomer >= 0 && m_nMeasName >= 0;
}

void CSettCustomers::OnAddCustomer()
{
    if (!Read())
        return;
    m_strCustomerEdit = std::string(AsciiText::Trim(m_strCustomerEdit));
    if (m_strCustomerEdit.empty())
        return;
    // A name that exists already is not added again: its index comes back and the customer is
    // simply selected. The index is used after the refill, when list rows and customers match
    // again.
    m_nCustomer = m_customers.FindOrAdd(m_strCustomerEdit);
    FillCustomerList();
    Push();
    OnSelectCustomer();
}

// Renaming onto another customer's name replaces that customer, once the
// user said so.
void CSettCustomers::OnRenameCustomer()
{
    if (!Read())
        return;
    m_strCustomerEdit = std::string(AsciiText::Trim(m_strCustomerEdit));
    if (m_strCustomerEdit.empty() || m_nCustomer < 0)
        return;
    if (!MayRenameOnto(this, m_customers, m_nCustomer, m_strCustomerEdit,
                       "需要家「%1」はすでに登録されています\n"
                       "置き換えると、その需要家の測定データはすべて削除されます\n置き換えてもよろしいですか"))
        return;
    // The customer is copied out, removed and filed again, so it lands at the position its new
    // name gives. The removal comes before FindOrAdd(), because it shifts the entries behind it
    // and an index fetched earlier could be off by one. If another customer has the name, the
    // assignment overwrites it with its measurements, which is what the question above was about.
    CCustomer renamed = m_customers.GetAt(m_nCustomer);
    m_customers.RemoveAt(m_nCustomer);
    renamed.m_strName = m_strCustomerEdit;
    m_nCustomer = m_customers.FindOrAdd(renamed.m_strName);
    m_customers.ElementAt(m_nCustomer) = std::move(renamed);
    FillCustomerList();
    Push();
    OnSelectCustomer();
}

void CSettCustomers::OnDeleteCustomer()
{
    if (!Read() || m_nCustomer < 0)
        return;
    m_customers.RemoveAt(m_nCustomer);
    FillCustomerList();
    // The index now points at the next customer. Deleting index 2 of three leaves two, so it steps
    // back to 1; deleting the only customer gives -1, and OnSelectCustomer() then empties both
    // name edits and the measurement names.
    if (m_nCustomer >= m_customers.GetCount())
        --m_nCustomer;
    Push();
    OnSelectCustomer();
}

void CSettCustomers::OnAddMeasName()
{
    if (!Read())
        return;
    m_strMeasEdit = std::string(AsciiText::Trim(m_strMeasEdit));
    if (m_strMeasEdit.empty() || m_nCustomer < 0)
        return;
    // The name goes to the selected customer only; one that this customer already has is just
    // selected.
    m_nMeasName = m_customers.ElementAt(m_nCustomer).FindOrAdd(m_strMeasEdit);
    FillMeasNameList();
    Push();
    OnSelectMeasName();
}

// Renaming onto another measurement name of the customer replaces it, once
// the user said so.
void CSettCustomers::OnRenameMeasName()
{
    if (!Read())
        return;
    m_strMeasEdit = std::string(AsciiText::Trim(m_strMeasEdit));
    if (m_strMeasEdit.empty() || !HasSelectedMeasName())
        return;
    if (!MayRenameOnto(this, m_customers.GetAt(m_nCustomer), m_nMeasName, m_strMeasEdit,
                       "測定名称「%1」はすでに登録されています\n"
                       "置き換えると、その測定名称の測定データはすべて削除されます\n置き換えてもよろしいですか"))
        return;
    // Only this customer's own entries change below, not m_customers, so the reference stays good
    // through the removal and the new filing.
    CCustomer& customer = m_customers.ElementAt(m_nCustomer);
    // Same order as in OnRenameCustomer(): copy, remove, then look up the new position and assign.
    // Assigning to an entry that already has the name replaces its measurements.
    CMeasures renamed = customer.GetAt(m_nMeasName);
    customer.RemoveAt(m_nMeasName);
    renamed.m_strName = m_strMeasEdit;
    m_nMeasName = customer.FindOrAdd(renamed.m_strName);
    customer.ElementAt(m_nMeasName) = std::move(renamed);
    FillMeasNameList();
    Push();
    OnSelectMeasName();
}

void CSettCustomers::OnDeleteMeasName()
{
    if (!Read() || !HasSelectedMeasName())
        return;
    CCustomer& customer = m_customers.ElementAt(m_nCustomer);
    customer.RemoveAt(m_nMeasName);
    FillMeasNameList();
    // Steps back when the last entry went, as in OnDeleteCustomer(). With none left the index is
    // -1 and the name edit goes blank.
    if (m_nMeasName >= customer.GetCount())
        --m_nMeasName;
    Push();
    OnSelectMeasName();
}

void CSettCustomers::OnEditChNames()
{
    if (!Read())
        return;
    if (!HasSelectedMeasName()) {
        MessageBoxes::ShowError(this, QStringLiteral("測定名称を選んでください"));
        return;
    }
    // The reference is held while the channel dialog runs. That dialog is modal, so no button here
    // can remove the entry in the meantime.
    CMeasures& measures = m_customers.ElementAt(m_nCustomer).ElementAt(m_nMeasName);
    CSettChName dlg(this);
    std::copy(std::begin(measures.m_strChName), std::end(measures.m_strChName), dlg.m_strChEdit.begin());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Names are trimmed on the way in, and only after OK. OnSelectMeasName() then reloads the
    // display from what was stored, so the trimmed names show.
    for (int ch = 0; ch < 8; ++ch)
        measures.m_strChName[ch] = std::string(AsciiText::Trim(dlg.m_strChEdit[ch]));
    OnSelectMeasName();
}

void CSettCustomers::accept()
{
    // Read() has to come first: it refreshes the texts and rows that ConfirmUnappliedEdits()
    // compares with the stored names.
    if (!Read() || !ConfirmUnappliedEdits())
        return;
    QDialog::accept();
}

// A name typed but never added: ask before it is dropped. A customer
// without any measurement name cannot be left.
bool CSettCustomers::ConfirmUnappliedEdits()
{
    const std::string customerName = std::string(AsciiText::Trim(m_strCustomerEdit));
    if (!customerName.empty()) {
        int found = 0;
        m_customers.Find(customerName, &found);
        // Asked only when no customer has the typed name, so text that matches any existing
        // customer passes. A Yes leaves the name out; a No keeps the dialog open so that it can
        // still be added.
        if (!found && !MessageBoxes::AskYesNo(this, QStringLiteral("入力した需要家名が反映されていません\r\n破棄してもよろしいですか")))
            return false;
        if (m_nCustomer >= 0 && m_customers.GetAt(m_nCustomer).GetCount() == 0) {
            MessageBoxes::ShowError(this, QStringLiteral("測定名称を登録してください"));
            return false;
        }
    }
    // Measurement names are searched within the selected customer, so without one there is nothing
    // to compare the text with.
    if (m_nCustomer >= 0) {
        const std::string measName = std::string(AsciiText::Trim(m_strMeasEdit));
        int found = 0;
        if (!measName.empty())
            m_customers.GetAt(m_nCustomer).Find(measName, &found);
        // The search is skipped for an empty text and found stays 0, so emptiness is tested again
        // here; otherwise a blank edit would raise the question.
        if (!measName.empty() && !found
            && !MessageBoxes::AskYesNo(this, QStringLiteral("入力した測定名称が反映されていません\r\n破棄してもよろしいですか")))
            return false;
    }
    return true;
}
