/*
 * Shows the statistics of a place's recordings as a table and saves them as CSV. Refill is where
 * the rows change: a new place and new channels both end there, and it works out the texts, resets
 * the model and brings column widths, button and note into line. The model keeps no copy but reads
 * the table's own row vector, so a change to the rows has to be followed by Reset. The CSV and the
 * printed pages take their texts from the same vector and so agree with the screen.
 */
#include "compare/CStatsTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>

#include "model/HistoryTexts.h"
#include "sheets/CsvExport.h"
#include "store/CStoreData.h"
#include "support/CxWorkProgress.h"

// The table's texts as the view asks for them: a long history makes no
// items of its own.
class CStatsModel : public QAbstractTableModel {
public:
    // rows is kept by reference, so the vector has to live as long as the model is asked for data;
    // the captions are a copy.
    CStatsModel(const std::vector<std::vector<std::string>>& rows, QObject* parent)
        : QAbstractTableModel(parent), m_rows(rows), m_columns(StatsColumns())
    {
    }
    void Reset()
    {
        // Nothing happens between the two calls because the owner has already changed the rows.
        // The reset makes the view drop its selection and ask again for counts and texts.
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent would ask for the children of a cell, and a flat table has none.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Figures right-aligned; the two times as the sheets show them.
        const bool number = index.column() != 0 && index.column() != 3;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
        if (role != Qt::DisplayRole)
            return {};
        // Relies on every row having a text for each column that columnCount reports.
        return QString::fromStdString(m_rows[index.row()][index.column()]);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= static_cast<int>(m_columns.size()))
            return {};
        return QString::fromStdString(m_columns[section]);
    }

private:
    const std::vector<std::vector<std::string>>& m_rows;
    std::vector<std::string> m_columns;
};

CStatsTable::CStatsTable(const CStoreData& store, CRecordingStatsCache& cache, QWidget* parent)
    : QWidget(parent), m_store(store), m_cache(cache)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    m_export = new QPushButton(QString::fromUtf8(kExportText), this);
    m_export->setObjectName(QStringLiteral("statsCsv"));
    connect(m_export, &QPushButton::clicked, this, &CStatsTable::ExportCsv);
    m_note = new QLabel(QString::fromUtf8(kChooseChannels), this);
    m_note->setObjectName(QStringLiteral("statsNote"));
    buttons->addWidget(m_note);
    buttons->addStretch();
    buttons->addWidget(m_export);
    layout->addLayout(buttons);
    // The model, the table, the button and the note must all exist before the Refill at the end,
    // which uses each of them.
    m_model = new CStatsModel(m_rows, this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setObjectName(QStringLiteral("statsTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(18);
    layout->addWidget(m_table);
    Refill();
}

void CStatsTable::SetPlace(const std::string& customer, const std::string& name, const std::vector<int>& channels)
{
    m_customer = customer;
    m_name = name;
    m_channels = channels;
    Refill();
}

void CStatsTable::SetChannels(const std::vector<int>& channels)
{
    m_channels = channels;
    Refill();
}

void CStatsTable::Refill()
{
    // An unknown customer or name gives null here, and the table then stays empty just as it does
    // without channels.
    const CMeasures* place = FindPlace(m_store.m_customers, m_customer, m_name);
    m_rows.clear();
    if (place && !m_channels.empty()) {
        CxWorkProgress progress(this, QStringLiteral("統計を集計中..."), QStringLiteral("件"), place->GetCount());
        m_rows = StatsRows(*place, m_channels, &m_cache, [&progress](int done) { return progress.Step(done); });
    }
    m_model->Reset();
    // Widths from the widest text a column can hold, not from every cell.
    const QFontMetrics metrics(m_table->font());
    const std::vector<std::string> columns = StatsColumns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const bool time = c == 0 || c == 3;
        const QString widest = QString::fromStdString(time ? "9999/99/99 99:99:99" : columns[c] + "  ");
        // A column is at least as wide as "99999.99" plus 12 pixels, so a short caption does not
        // squeeze its figures. Measuring fixed texts keeps the cost the same however many rows
        // there are.
        m_table->setColumnWidth(c, std::max(metrics.horizontalAdvance(widest), metrics.horizontalAdvance(QStringLiteral("99999.99"))) + 12);
    }
    m_export->setEnabled(!m_rows.empty());
    // The note depends on the channels alone: a place without rows disables the export but does
    // not ask for channels.
    m_note->setVisible(m_channels.empty());
}

void CStatsTable::ExportCsv()
{
    // cp932 is the starting choice; the encoding goes on to ExportCsvTo as it stands after the
    // question. An empty path ends the export without writing.
    CsvEncoding encoding = CsvEncoding::cp932;
    const QString path = CsvExport::AskPath(this, QString::fromUtf8(kProposedName), encoding);
    if (!path.isEmpty())
        ExportCsvTo(path, encoding);
}

bool CStatsTable::ExportCsvTo(const QString& path, CsvEncoding encoding)
{
    const int records = static_cast<int>(m_rows.size());
    // Run supplies the message and the progress, and the lambda fetches row r from m_rows on
    // demand, so the records are exactly the rows on screen under the same captions.
    return CsvExport::Run(this, records, [&](std::string& message, const CsvProgress& progress) {
        return SaveCsvRecords(path.toStdString(), StatsColumns(), records, [this](int r) { return m_rows[r]; }, encoding,
                              message, progress);
    });
}
