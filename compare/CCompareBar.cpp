/*
 * Builds the rows of pickers in which each list depends on the one before it: the customer decides
 * which measurement names are listed, and the two together decide which start times are. The
 * current entries of the combo boxes are the only record of what is chosen, so a row is filled in
 * the order customer, name, start, each step reading the key the step before left current. Filling
 * and ticking from code emit no signal of the bar, as the connections listen to activated and
 * clicked. A click on add or remove is only passed on; the rows change when the owner calls AddRow
 * or RemoveRow.
 */
#include "compare/CCompareBar.h"

#include "compare/CCompareGraph.h"
#include "support/CElidingComboBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// What a list entry names (a customer or a measurement name), kept apart
// from its text, which may say that the store no longer has it.
std::string KeyOf(const QComboBox& combo)
{
    return combo.currentData().toString().toStdString();
}

// A measurement's start kept in its list entry.
CTimeEx StartOfEntry(const QComboBox& combo, int index)
{
    // A combo box without entries has index -1, which becomes an invalid time. Otherwise the
    // stored double is the one FillMeasures took from the store, so the start still compares equal
    // to the recording's.
    return index < 0 ? CTimeEx::Invalid() : CTimeEx(combo.itemData(index).toDouble(), CTimeEx::valid);
}

// A chosen entry the store no longer has stays in the list, chosen, and says so.
void AddAbsent(QComboBox& combo, const QString& text, const QVariant& key)
{
    // The note goes into the text alone. The key stays the plain name or start, so Choice and a
    // later Refill look for the same recording again.
    combo.addItem(text + QString::fromUtf8(CCompareBar::kNotInStore), key);
    combo.setCurrentIndex(combo.count() - 1);
}

} // namespace

CCompareBar::CCompareBar(const CCustomers& customers, QWidget* parent) : QWidget(parent), m_customers(customers)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(2);
    const char* headings[] = {"", "需要家", "測定名称", "測定"};
    for (int column = 0; column < 4; ++column)
        m_grid->addWidget(new QLabel(QString::fromUtf8(headings[column]), this), 0, column);
    // Columns 0 to 4 hold the mark, the three lists and the remove button; the empty column 5
    // takes the spare width and keeps them together at the left.
    m_grid->setColumnStretch(5, 1);
    layout->addLayout(m_grid);

    auto* line = new QHBoxLayout;
    m_btnAdd = new QPushButton(QString::fromUtf8(kAdd), this);
    line->addWidget(m_btnAdd);
    line->addSpacing(12);
    line->addWidget(new QLabel(QStringLiteral("チャンネル"), this));
    for (int ch = 0; ch < CCompareSet::kChannels; ++ch) {
        auto* box = new QCheckBox(QStringLiteral("CH%1").arg(ch + 1), this);
        box->setObjectName(QStringLiteral("CH%1").arg(ch + 1));
        m_channels.push_back(box);
        line->addWidget(box);
        // With clicked rather than toggled, SetChannels can change the ticks without
        // ChannelsChanged coming back to its caller.
        connect(box, &QCheckBox::clicked, this, &CCompareBar::ChannelsChanged);
    }
    line->addSpacing(12);
    line->addWidget(new QLabel(QStringLiteral("横軸"), this));
    m_rbElapsed = new QRadioButton(QString::fromUtf8(kElapsed), this);
    m_rbTimeOfDay = new QRadioButton(QString::fromUtf8(kTimeOfDay), this);
    m_rbElapsed->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(m_rbElapsed);
    group->addButton(m_rbTimeOfDay);
    line->addWidget(m_rbElapsed);
    line->addWidget(m_rbTimeOfDay);
    // A click on the button already chosen also emits clicked, so AlignChanged can arrive with the
    // alignment unchanged.
    connect(m_rbElapsed, &QRadioButton::clicked, this, &CCompareBar::AlignChanged);
    connect(m_rbTimeOfDay, &QRadioButton::clicked, this, &CCompareBar::AlignChanged);
    line->addStretch(1);
    layout->addLayout(line);
    connect(m_btnAdd, &QPushButton::clicked, this, &CCompareBar::AddRequested);
    UpdateButtons();
}

// Finds the row by its widget, so the handlers made in AddRow need no row number of their own. The
// mark is not looked for; a control of no present row gives -1.
int CCompareBar::RowOf(const QObject* control) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (control == row.customer || control == row.measName || control == row.measure || control == row.remove)
            return static_cast<int>(i);
    }
    return -1;
}

void CCompareBar::AddRow(const CCompareChoice& choice)
{
    const int index = RowCount();
    // Grid row 0 holds the headings, so row 0 of the bar lies in grid row 1.
    const int gridRow = index + 1;
    Row row{};
    row.mark = new QLabel(QString::fromUtf8(CCompareGraph::MeasureMark(index)), this);
    row.mark->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(CCompareGraph::MeasureColour(index).name()));
    const auto combo = [this](int width) {
        auto* box = new CElidingComboBox(this);
        box->setFixedWidth(width);
        return box;
    };
    row.customer = combo(160);
    row.measName = combo(160);
    row.measure = combo(190);
    row.remove = new QPushButton(QString::fromUtf8(kRemove), this);
    m_grid->addWidget(row.mark, gridRow, 0);
    m_grid->addWidget(row.customer, gridRow, 1);
    m_grid->addWidget(row.measName, gridRow, 2);
    m_grid->addWidget(row.measure, gridRow, 3);
    m_grid->addWidget(row.remove, gridRow, 4);
    // The row must be in m_rows before SetChoice, which finds it there by index. A Row is only
    // pointers, so the copy refers to the same widgets, which the bar owns as their parent.
    m_rows.push_back(row);
    SetChoice(index, choice);
    connect(row.customer, &QComboBox::activated, this, [this, sender = row.customer] {
        const Row& r = m_rows[static_cast<std::size_t>(RowOf(sender))];
        // The empty name picks the customer's first measurement name, and the invalid time then
        // picks the latest start under it. The names come first because FillMeasures reads the
        // current one.
        FillMeasNames(r, {});
        FillMeasures(r, CTimeEx::Invalid());
        emit RowChosen(RowOf(sender));
    });
    connect(row.measName, &QComboBox::activated, this, [this, sender = row.measName] {
        FillMeasures(m_rows[static_cast<std::size_t>(RowOf(sender))], CTimeEx::Invalid());
        emit RowChosen(RowOf(sender));
    });
    connect(row.measure, &QComboBox::activated, this, [this, sender = row.measure] { emit RowChosen(RowOf(sender)); });
    connect(row.remove, &QPushButton::clicked, this, [this, sender = row.remove] { emit RemoveRequested(RowOf(sender)); });
    UpdateButtons();
}

// The rows below move up; each keeps its list entries, and its mark and
// colour become those of its new place.
void CCompareBar::RemoveRow(int index)
{
    // An index outside the rows, such as the -1 of RowOf, changes nothing.
    if (index < 0 || index >= RowCount())
        return;
    std::vector<CCompareChoice> choices = Choices();
    choices.erase(choices.begin() + index);
    for (Row& row : m_rows) {
        // Later: the remove button that asked for this is still in its signal.
        for (QWidget* w : std::initializer_list<QWidget*>{row.mark, row.customer, row.measName, row.measure, row.remove}) {
            // Deletion waits for the event loop, so the old widgets are hidden and taken out of
            // the grid now; otherwise they would still show in the cells the new rows use.
            w->hide();
            m_grid->removeWidget(w);
            w->deleteLater();
        }
    }
    // AddRow takes its index from the row count, so the old rows must be gone before the first is
    // added again.
    m_rows.clear();
    for (const CCompareChoice& choice : choices)
        AddRow(choice);
    // Needed when no row is left: AddRow, which also updates the buttons, has then not run.
    UpdateButtons();
}

// Each fill reads what the one before it chose, so this order must stay. An index outside the rows
// throws std::out_of_range.
void CCompareBar::SetChoice(int index, const CCompareChoice& choice)
{
    const Row& row = m_rows.at(static_cast<std::size_t>(index));
    FillCustomers(row, choice.customer);
    FillMeasNames(row, choice.measName);
    FillMeasures(row, choice.start);
}

void CCompareBar::FillCustomers(const Row& row, const std::string& customer)
{
    row.customer->clear();
    // The first customer is the fallback, or no entry at all when the store is empty. A match
    // found by CompareNoCase takes the store's spelling, not the caller's.
    int current = m_customers.GetCount() > 0 ? 0 : -1;
    for (int i = 0; i < m_customers.GetCount(); ++i) {
        const std::string& name = m_customers.GetAt(i).m_strName;
        row.customer->addItem(Utf8(name), Utf8(name));
        if (CompareNoCase(name, customer) == 0)
            current = i;
    }
    row.customer->setCurrentIndex(current);
    // If the wanted customer was not found, the current key is the fallback's, or empty for an
    // empty list, and so differs. An empty name asks for the fallback and adds nothing.
    if (!customer.empty() && CompareNoCase(KeyOf(*row.customer), customer) != 0)
        AddAbsent(*row.customer, Utf8(customer), Utf8(customer));
}

// For a customer the store lacks, the list holds at most the wanted name, marked as absent.
void CCompareBar::FillMeasNames(const Row& row, const std::string& measName)
{
    row.measName->clear();
    int found = 0;
    const int c = m_customers.Find(KeyOf(*row.customer), &found);
    if (found) {
        const CCustomer& customer = m_customers.GetAt(c);
        int current = customer.GetCount() > 0 ? 0 : -1;
        for (int i = 0; i < customer.GetCount(); ++i) {
            const std::string& name = customer.GetAt(i).m_strName;
            row.measName->addItem(Utf8(name), Utf8(name));
            if (CompareNoCase(name, measName) == 0)
                current = i;
        }
        row.measName->setCurrentIndex(current);
    }
    if (!measName.empty() && CompareNoCase(KeyOf(*row.measName), measName) != 0)
        AddAbsent(*row.measName, Utf8(measName), Utf8(measName));
}

// The latest measurement when start is not valid.
void CCompareBar::FillMeasures(const Row& row, const CTimeEx& start)
{
    row.measure->clear();
    if (const CMeasures* measures = FindPlace(m_customers, KeyOf(*row.customer), KeyOf(*row.measName))) {
        // The last index is the latest start; with no measurements it is -1, which leaves nothing
        // chosen.
        int current = measures->GetCount() - 1;
        for (int i = 0; i < measures->GetCount(); ++i) {
            const CTimeEx& t = measures->StartAt(i);
            row.measure->addItem(Utf8(FormatJpYmdHm(t)), t.m_dt);
            if (start.IsValid() && t == start)
                current = i;
        }
        row.measure->setCurrentIndex(current);
    }
    // The start is read back from the chosen entry, so one check covers both a start missing from
    // the list and a place that is gone.
    if (start.IsValid() && StartOfEntry(*row.measure, row.measure->currentIndex()) != start)
        AddAbsent(*row.measure, Utf8(FormatJpYmdHm(start)), start.m_dt);
}

CCompareChoice CCompareBar::Choice(int index) const
{
    const Row& row = m_rows.at(static_cast<std::size_t>(index));
    return {KeyOf(*row.customer), KeyOf(*row.measName), StartOfEntry(*row.measure, row.measure->currentIndex())};
}

std::vector<CCompareChoice> CCompareBar::Choices() const
{
    std::vector<CCompareChoice> choices;
    for (int i = 0; i < RowCount(); ++i)
        choices.push_back(Choice(i));
    return choices;
}

void CCompareBar::Refill()
{
    // The choices must be read before SetChoice clears the lists that hold them. An entry marked
    // as absent becomes a plain one again once the store has its recording.
    const std::vector<CCompareChoice> choices = Choices();
    for (int i = 0; i < RowCount(); ++i)
        SetChoice(i, choices[static_cast<std::size_t>(i)]);
    UpdateButtons();
}

// Counts recordings over all customers and measurement names, not only those under the places
// chosen in the rows.
int CCompareBar::MeasureCount() const
{
    int count = 0;
    for (int c = 0; c < m_customers.GetCount(); ++c) {
        const CCustomer& customer = m_customers.GetAt(c);
        for (int n = 0; n < customer.GetCount(); ++n)
            count += customer.GetAt(n).GetCount();
    }
    return count;
}

void CCompareBar::UpdateButtons()
{
    // The lower limit is 1 for a store of no or one recording, else 2. With five recordings, two
    // rows cannot be removed (2 > 2 is false), while three can be reduced to two.
    const int fewest = std::min(2, std::max(1, MeasureCount()));
    for (const Row& row : m_rows)
        row.remove->setEnabled(RowCount() > fewest);
    m_btnAdd->setEnabled(RowCount() < CCompareSet::kMaxMeasures);
}

// Bit 0 stands for CH1. With enabled 5 and checked 3, CH1 is ticked, CH2 is disabled and loses its
// tick, and CH3 is enabled but unticked.
void CCompareBar::SetChannels(unsigned enabled, unsigned checked)
{
    for (int ch = 0; ch < CCompareSet::kChannels; ++ch) {
        const bool on = (enabled >> ch & 1u) != 0;
        m_channels[static_cast<std::size_t>(ch)]->setEnabled(on);
        m_channels[static_cast<std::size_t>(ch)]->setChecked(on && (checked >> ch & 1u) != 0);
    }
}

// The reverse of SetChannels: CH1 and CH3 ticked give 1 + 4 = 5.
unsigned CCompareBar::CheckedChannels() const
{
    unsigned bits = 0;
    for (int ch = 0; ch < CCompareSet::kChannels; ++ch) {
        if (m_channels[static_cast<std::size_t>(ch)]->isChecked())
            bits |= 1u << ch;
    }
    return bits;
}

CCompareSet::Align CCompareBar::Alignment() const
{
    return m_rbTimeOfDay->isChecked() ? CCompareSet::Align::TimeOfDay : CCompareSet::Align::Elapsed;
}
