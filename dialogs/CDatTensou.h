#pragma once
#include "dialogs/CCommRead.h"
#include "model/CCustomers.h"
#include "support/CxDialog.h"

class QComboBox;
class QListWidget;

// "データ転送": receives measurements from the recorder (or a file of its
// records) and files the chosen ones under a customer's measurement name.
// Works on m_customers, a copy the caller fills before and takes back after OK.
class CDatTensou : public CxDialog {
    Q_OBJECT
public:
    explicit CDatTensou(const CCommReadSetup& setup, QWidget* parent = nullptr);

    CMeasures m_received;
    CCustomers m_customers;
    int m_nCustomer = -1;
    int m_nMeasName = -1;

    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void OnInitDialog() override;
    void ReadSelections();
    void PushSelections();
    bool HasTarget() const;
    CMeasures& Target();
    void OnSelChangeCustomer();
    void OnSelChangeMeasName();
    void FillFiledList();
    void FillReceivedList();
    void OnReceive();
    void OnFile();
    void OnDelete();
    bool MayDiscardReceived();

    CCommReadSetup m_setup;
    QComboBox* m_pCustomers = nullptr;
    QComboBox* m_pMeasNames = nullptr;
    QListWidget* m_pFiled = nullptr;
    QListWidget* m_pReceived = nullptr;
};
