#pragma once
#include <QWidget>

#include <string>
#include <vector>

#include "compare/CStatsPages.h"
#include "model/CRecordingStats.h"
#include "sheets/SheetCsv.h"

class CStoreData;
class QLabel;
class QPushButton;
class QTableView;
class CStatsModel;

// The statistics of a place under its trend: per recording and chosen
// channel the start, the maximum with its time (the interval sheet's rule),
// the mean of the present values without the OVER rows, the OVER and outage
// row counts and the triggers the channel detected, in the texts kvztool
// compare writes. "CSV出力..." saves the table as the sheets save theirs.
class CStatsTable : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kExportText = "CSV出力...";
    static constexpr const char* kProposedName = "統計.csv";
    // Beside 出力 while no channel is chosen.
    static constexpr const char* kChooseChannels = "チャンネルを選んでください";

    // store: the customers; cache: the document's figures of each recording,
    // kept for the run. Both outlive the table.
    CStatsTable(const CStoreData& store, CRecordingStatsCache& cache, QWidget* parent = nullptr);

    // Every recording under customer / name (an empty table when unknown)
    // with its channels among those given (1-8, in that order). Figures not
    // yet in the cache take a moment for a long history: progress shows,
    // and 中止 leaves the table empty.
    void SetPlace(const std::string& customer, const std::string& name, const std::vector<int>& channels);
    // Other channels; none: an empty table with a note to choose some (to
    // the figures an empty list would mean every channel).
    void SetChannels(const std::vector<int>& channels);

    const std::vector<std::vector<std::string>>& Rows() const { return m_rows; }
    // The table as printed pages.
    CStatsPages Pages() const { return CStatsPages(m_customer, m_name, m_rows); }

    // Asks for a file (Shift_JIS or UTF-8, the remembered CSV folder) and
    // writes the table there.
    void ExportCsv();
    // Writes the table's CSV to path; false after telling the user why (a
    // cancelled write leaves no file and tells nothing).
    bool ExportCsvTo(const QString& path, CsvEncoding encoding);

    QTableView* Table() const { return m_table; }

private:
    void Refill();

    const CStoreData& m_store;
    CRecordingStatsCache& m_cache;
    std::string m_customer;
    std::string m_name;
    std::vector<int> m_channels;
    std::vector<std::vector<std::string>> m_rows;
    QLabel* m_note = nullptr;
    QPushButton* m_export = nullptr;
    CStatsModel* m_model = nullptr;
    QTableView* m_table = nullptr;
};
