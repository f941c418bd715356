#pragma once
#include <QAbstractListModel>
#include <QString>

#include <deque>
#include <vector>

// The receive dialog's list of lines and messages: at most kMaxEntries,
// the oldest dropped first. Entries arrive in batches so that a file of a
// million lines costs a few hundred model updates, not a million.
class CCommReadList : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 30000;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Appends the entries in order, dropping the oldest beyond kMaxEntries.
    void Append(std::vector<QString> entries);
    const QString& Entry(int row) const { return m_entries[static_cast<size_t>(row)]; }

private:
    std::deque<QString> m_entries;
};
