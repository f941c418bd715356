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

// The rows of a customer combo box and its measurement-name combo box, as
// the dialog's two row members (its data exchange). Pushing selects without
// selection signals; a row past the end selects none.
inline void ReadNamePair(const QComboBox* customers, const QComboBox* names, int& nCustomer, int& nMeasName)
{
    nCustomer = customers->currentIndex();
    nMeasName = names->currentIndex();
}

inline void PushNamePair(QComboBox* customers, QComboBox* names, int nCustomer, int nMeasName)
{
    const QSignalBlocker quietCustomers(customers);
    const QSignalBlocker quietNames(names);
    customers->setCurrentIndex(nCustomer < customers->count() ? nCustomer : -1);
    names->setCurrentIndex(nMeasName < names->count() ? nMeasName : -1);
}
