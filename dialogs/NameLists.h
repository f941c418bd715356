#pragma once
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

// Fills a list or combo box with the names of a keyed collection (customers,
// measurement names) in its sorted order, so that a row is a sorted position.
// Filling is not a user's choice: no selection signal is sent.
template <typename Names>
void FillNames(QComboBox* combo, const Names& names)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (int i = 0; i < names.GetCount(); ++i)
        combo->addItem(QString::fromStdString(names.GetAt(i).m_strName));
}

template <typename Names>
void FillNames(QListWidget* list, const Names& names)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (int i = 0; i < names.GetCount(); ++i)
        list->addItem(QString::fromStdString(names.GetAt(i).m_strName));
}
