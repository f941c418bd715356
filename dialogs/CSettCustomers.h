#pragma once
#include "model/CCustomers.h"
#include "support/CxDialog.h"

#include <array>
#include <string>

class QLineEdit;
class QListWidget;

// "需要家情報の編集": adds, renames and deletes customers and their
// measurement names, and edits the channel names of a measurement name.
// Works on m_customers, a copy the caller fills before and takes back after OK.
class CSettCustomers : public CxDialog {
    Q_OBJECT
public:
    static constexpr int kMaxBytes = 50;

    explicit CSettCustomers(QWidget* parent = nullptr);

    CCustomers m_customers;
    int m_nCustomer = -1;
    int m_nMeasName = -1;
    std::string m_strCustomerEdit;
    std::string m_strMeasEdit;
    std::array<std::string, 8> m_strChEdit;

    void accept() override;

private:
    using Handler = void (CSettCustomers::*)();
    struct NameColumn {
        QWidget* widget = nullptr;
        QListWidget* list = nullptr;
        QLineEdit* edit = nullptr;
    };

    NameColumn BuildNameColumn(const QString& label, int listId, int editId, const std::array<int, 3>& buttonIds,
                               const std::array<Handler, 3>& handlers);
    QWidget* BuildChannelGroup();

    // Controls to members (false when a text is refused) and back.
    bool Read();
    void Push();

    void OnInitDialog() override;
    void FillCustomerList();
    void FillMeasNameList();
    void OnSelectCustomer();
    void OnSelectMeasName();
    void OnAddCustomer();
    void OnRenameCustomer();
    void OnDeleteCustomer();
    void OnAddMeasName();
    void OnRenameMeasName();
    void OnDeleteMeasName();
    void OnEditChNames();
    bool HasSelectedMeasName() const;
    bool ConfirmUnappliedEdits();

    QListWidget* m_pCustomerList = nullptr;
    QListWidget* m_pMeasNameList = nullptr;
    QLineEdit* m_pCustomerEdit = nullptr;
    QLineEdit* m_pMeasEdit = nullptr;
    std::array<QLineEdit*, 8> m_chEdits{};
};
