#pragma once
// A fixture owning one dialog under test, with what every dialog test does:
// show it on a customer collection, find a control by its number, press a
// button, read a list.
#include "model/CCustomers.h"
#include "tests/common/QtTestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

template <class Dialog>
class DialogTest : public ::testing::Test {
protected:
    template <class... Args>
    explicit DialogTest(Args&&... args) : m_dlg(std::forward<Args>(args)...)
    {
    }

    // For the dialogs that edit m_customers.
    void Open(const CCustomers& customers)
    {
        m_dlg.m_customers = customers;
        m_dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
    }

    template <typename T>
    T* Control(int id) { return FindControl<T>(m_dlg, id); }

    void Press(int id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }

    QStringList Items(int listId)
    {
        QStringList items;
        QListWidget* list = Control<QListWidget>(listId);
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }

    // The first selected row of the list, -1 for none.
    int Selected(int listId)
    {
        const auto selected = Control<QListWidget>(listId)->selectedItems();
        return selected.isEmpty() ? -1 : Control<QListWidget>(listId)->row(selected.first());
    }

    Dialog m_dlg;
};
