/*
 * Moves measurements from a received list on the right to the filed list of a chosen customer and
 * measurement name on the left. Choosing a customer refills the names, and choosing a name refills
 * the filed list, so each change runs down from customer to name to measurements. The handlers
 * first copy the widgets' selections into m_nCustomer and m_nMeasName through ReadSelections(),
 * and PushSelections() writes the numbers back. List rows and indexes into CMeasures are the same
 * numbers, which filing and deleting rely on.
 */
#include "dialogs/CDatTensou.h"

#include "dialogs/NameLists.h"
#include "support/CElidingComboBox.h"
#include "support/MessageBoxes.h"
#include "support/OkCancelButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// One line per measurement, its start time, in start-time order.
void FillStartLabels(QListWidget* list, const CMeasures& measures)
{
    // Row i shows measurement i. OnFile() and OnDelete() use the row as the index, so the list
    // must be neither sorted nor filtered on its own.
    list->clear();
    for (int i = 0; i < measures.GetCount(); ++i)
        list->addItem(QString::fromStdString(FormatJpYmdHm(measures.StartAt(i))));
}

QPushButton* MakeButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // Push buttons in a QDialog are auto-default, so without this Enter would press the one that
    // has the focus instead of the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

}

CDatTensou::CDatTensou(const CCommReadSetup& setup, QWidget* parent)
    : CxDialog(parent)
    , m_setup(setup)
{
    setWindowTitle(QStringLiteral("データ転送"));
    BuildControls();
}

void CDatTensou::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* target = new QGroupBox(QStringLiteral("対象測定名称："), this);
    auto* form = new QFormLayout(target);
    m_pCustomers = new CElidingComboBox(target);
    m_pCustomers->setObjectName("1038");
    m_pMeasNames = new CElidingComboBox(target);
    m_pMeasNames->setObjectName("1039");
    form->addRow(QStringLiteral("需要家名称："), m_pCustomers);
    form->addRow(QStringLiteral("測定名称："), m_pMeasNames);
    layout->addWidget(target);

    auto* grid = new QGridLayout;
    m_pFiled = new QListWidget(this);
    m_pFiled->setObjectName("1040");
    m_pFiled->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pReceived = new QListWidget(this);
    m_pReceived->setObjectName("1041");
    m_pReceived->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* add = MakeButton(QStringLiteral("← 追加"), 1044, this);
    auto* remove = MakeButton(QStringLiteral("→ 削除"), 1045, this);
    auto* receive = MakeButton(QStringLiteral("データの取り込み..."), 1042, this);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addWidget(m_pFiled, 0, 0);
    grid->addLayout(middle, 0, 1);
    grid->addWidget(m_pReceived, 0, 2);
    grid->addWidget(receive, 1, 2);
    layout->addLayout(grid);
    layout->addWidget(MakeOkCancelButtons(this));

    connect(m_pCustomers, &QComboBox::currentIndexChanged, this, &CDatTensou::OnSelChangeCustomer);
    connect(m_pMeasNames, &QComboBox::currentIndexChanged, this, &CDatTensou::OnSelChangeMeasName);
    connect(receive, &QPushButton::clicked, this, &CDatTensou::OnReceive);
    connect(add, &QPushButton::clicked, this, &CDatTensou::OnFile);
    connect(remove, &QPushButton::clicked, this, &CDatTensou::OnDelete);
}

void CDatTensou::OnInitDialog()
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_pFiled->setFont(fixed);
    m_pReceived->setFont(fixed);
    // Measurements left from an earlier run of the same object are dropped before the lists are
    // shown.
    m_received.Clear();
    FillNames(m_pCustomers, m_customers);
    m_nCustomer = 0;
    PushSelections();
    // Called directly, so the names and the filed list are filled whether or not setting the index
    // raises a change signal.
    OnSelChangeCustomer();
}

void CDatTensou::ReadSelections()
{
    ReadNamePair(m_pCustomers, m_pMeasNames, m_nCustomer, m_nMeasName);
}

void CDatTensou::PushSelections()
{
    PushNamePair(m_pCustomers, m_pMeasNames, m_nCustomer, m_nMeasName);
}

// Target() uses both numbers unchecked, so callers test this first.
bool CDatTensou::HasTarget() const
{
    return m_nCustomer >= 0 && m_nMeasName >= 0;
}

// The reference leads into m_customers itself, so what OnFile() and OnDelete() do through it
// changes the dialog's customers at once.
CMeasures& CDatTensou::Target()
{
    return m_customers.ElementAt(m_nCustomer).ElementAt(m_nMeasName);
}

void CDatTensou::OnSelChangeCustomer()
{
    ReadSelections();
    if (m_nCustomer < 0)
        return;
    FillNames(m_pMeasNames, m_customers.GetAt(m_nCustomer));
    m_nMeasName = 0;
    PushSelections();
    OnSelChangeMeasName();
}

void CDatTensou::OnSelChangeMeasName()
{
    ReadSelections();
    if (!HasTarget())
        return;
    FillFiledList();
}

void CDatTensou::FillFiledList()
{
    FillStartLabels(m_pFiled, Target());
}

void CDatTensou::FillReceivedList()
{
    FillStartLabels(m_pReceived, m_received);
}

void CDatTensou::OnReceive()
{
    ReadSelections();
    if (m_nMeasName < 0) {
        MessageBoxes::ShowError(this, QStringLiteral("測定名称を選んでください"));
        return;
    }
    CCommRead session(m_setup, this);
    if (session.exec() != QDialog::Accepted)
        return;
    // Only an accepted session gets here. Its result replaces whatever was still unfiled on the
    // right; a session the user leaves keeps the old list.
    m_received = std::move(session.m_measures);
    FillReceivedList();
}

// The selected received measurements go into the target, the last selected
// first; one with a start time already filed replaces that measurement.
void CDatTensou::OnFile()
{
    ReadSelections();
    QList<int> rows;
    for (const QListWidgetItem* item : m_pReceived->selectedItems())
        rows << m_pReceived->row(item);
    if (rows.isEmpty() || !HasTarget())
        return;
    // The rows are sorted and then walked from the highest down, because each removal moves up the
    // rows behind it. With rows 2 and 5 chosen, taking out 5 first leaves 2 correct; the other way
    // round, the old 5 would have become 4.
    std::sort(rows.begin(), rows.end());
    CMeasures& target = Target();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        // Filed before it is removed, while the row still names this measurement. The widget's
        // item goes in the same pass so that rows and indexes keep matching; takeItem() passes
        // ownership to the caller, hence the delete.
        target.PutHolder(m_received.HolderAt(*row));
        m_received.RemoveAt(*row);
        delete m_pReceived->takeItem(*row);
    }
    FillFiledList();
}

void CDatTensou::OnDelete()
{
    ReadSelections();
    const QList<QListWidgetItem*> selected = m_pFiled->selectedItems();
    if (selected.isEmpty() || !HasTarget())
        return;
    // The row is taken now because FillFiledList() clears the widget and destroys the selected
    // items.
    int row = m_pFiled->row(selected.first());
    CMeasures& target = Target();
    target.RemoveAt(row);
    FillFiledList();
    // Deleting row 2 of three leaves two, so row 1 is selected next. Deleting the only one gives
    // -1 and nothing is selected.
    if (row >= target.GetCount())
        --row;
    if (row >= 0)
        m_pFiled->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// OnFile() takes filed rows off the right list, so an empty list means that nothing would be lost.
// OK asks as well as Cancel, since unfiled measurements are not part of m_customers.
bool CDatTensou::MayDiscardReceived()
{
    return m_pReceived->count() == 0
        || MessageBoxes::AskYesNo(this, QStringLiteral("取り込みデータが残ってます\n破棄してもよろしいですか？"));
}

void CDatTensou::accept()
{
    if (MayDiscardReceived())
        QDialog::accept();
}

void CDatTensou::reject()
{
    if (MayDiscardReceived())
        QDialog::reject();
}
