#pragma once
#include "sheets/CSheetPane.h"

class CTriggerList;
class QMenu;

// The trigger sheet (form 312): the summary with every channel's trigger
// setting and the trigger list 1019 in the order chosen in the document when
// the sheet was last refreshed.
class CViewTriggerSheet : public CSheetPane {
    Q_OBJECT
public:
    enum Control { IDC_TITLE = 1009, IDC_SETTING_GROUP = 1010, IDC_LIST_TRIGGER = 1019, IDC_LABEL_TRIGGER = 1064 };

    explicit CViewTriggerSheet(CKVZViewDoc& doc, QWidget* parent = nullptr);

    void RefreshSheet() override;
    void RebuildColumns();

    static constexpr const char* kOrderMenuText = "並び順";
    // Fills menu with 標準, 受信順 and 時間順 as checkable items, the
    // document's order checked; choosing one is ChooseOrder.
    void FillOrderMenu(QMenu& menu);
    // Sets the document's trigger order and shows it at once.
    void ChooseOrder(int order);

protected:
    void AddContextCommands(QMenu& menu) override;

private:
    CTriggerList* m_trigger;  // owned by the list's model
};
