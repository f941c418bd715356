/*
 * Backs a list view with a deque of text entries, wrapping each change to it in the matching begin
 * and end calls of the Qt model so that attached views stay in step. A batch that fills the list
 * by itself resets the model; a smaller one first removes old rows, then adds its own.
 */
#include "dialogs/CCommReadList.h"

#include <iterator>

int CCommReadList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CCommReadList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return Entry(index.row());
}

void CCommReadList::Append(std::vector<QString> entries)
{
    if (entries.empty())
        return;
    const size_t max = kMaxEntries;
    if (entries.size() >= max) {
        beginResetModel();
        m_entries.assign(std::make_move_iterator(entries.end() - max), std::make_move_iterator(entries.end()));
        endResetModel();
        return;
    }
    const size_t total = m_entries.size() + entries.size();
    if (total > max) {
        // With 29,990 rows and a batch of 20, total is 30,010, so rows 0 to 9 go. The batch is
        // smaller than max here, so drop never exceeds the rows held.
        const int drop = static_cast<int>(total - max);
        beginRemoveRows({}, 0, drop - 1);
        m_entries.erase(m_entries.begin(), m_entries.begin() + drop);
        endRemoveRows();
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    endInsertRows();
}
