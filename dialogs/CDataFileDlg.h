#pragma once
#include "model/CCustomers.h"
#include "support/CxDialog.h"

class QComboBox;

// What export and import share: a customer and one of its measurement
// names chosen in two drop-down lists (1065, 1066), and a default button
// that performs one export or import and leaves the dialog open. Both work
// directly on the store's customers.
class CDataFileDlg : public CxDialog {
    Q_OBJECT
public:
    int m_nCustomer = -1;
    int m_nMeasName = -1;

protected:
    CDataFileDlg(CCustomers& customers, const QString& caption, const QString& prompt, const QString& defaultText,
                 QWidget* parent);

    // The default button, run only when a customer and a measurement name
    // are chosen.
    virtual void OnDefaultButton() = 0;

    CCustomer& SelectedCustomer() { return m_customers.ElementAt(m_nCustomer); }
    // Adds a line between the prompt and the two lists.
    void InsertBelowPrompt(QWidget* line);

private:
    void OnInitDialog() override;
    void ReadSelections();
    void PushSelections();
    void OnSelChangeCustomer();
    void OnDefaultClicked();

    CCustomers& m_customers;
    QComboBox* m_pCustomers = nullptr;
    QComboBox* m_pMeasNames = nullptr;
};
