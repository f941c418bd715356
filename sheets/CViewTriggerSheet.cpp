/*
 * Shows the trigger list and its summary in an order the user picks from a submenu of the context
 * menu. The choice is kept in the document; a refresh hands it to the list, rebuilds the table,
 * and then builds the summary from the groups in the order the list reports. The table and the
 * summary thus follow the same order.
 */
#include "sheets/CViewTriggerSheet.h"

#include "sheets/CSheetModel.h"
#include "sheets/CTriggerList.h"
#include "sheets/CxListCtrl.h"
#include "store/CKVZViewDoc.h"

#include <QActionGroup>
#include <QMenu>

namespace {

using FC = CSheetPane::FormControl;

// The list takes the rest of the 760 x 562 form: 168 + 386 = 554 leaves 8 at the bottom.
const FC kForm[] = {
    {1009, FC::title, "トリガーデータ", QRect(8, 6, 744, 20), FC::widen},
    {1053, FC::text, "", QRect(8, 30, 744, 16), 0},
    {1057, FC::fixedText, "", QRect(8, 50, 744, 16), FC::widen},
    {1058, FC::fixedText, "", QRect(8, 66, 744, 16), FC::widen},
    {1010, FC::group, "設定値（mA）", QRect(8, 86, 744, 58), FC::widen},
    {1055, FC::fixedText, "", QRect(16, 104, 728, 16), FC::widen},
    {1056, FC::fixedText, "", QRect(16, 122, 728, 16), FC::widen},
    {1064, FC::text, "トリガーデータ（mA）", QRect(8, 150, 300, 16), 0},
    {1019, FC::movableList, "トリガーデータ", QRect(8, 168, 744, 386), FC::grow},
};

// The orders of m_nTrigOrder, in its numbering.
const char* const kOrderTexts[] = {"標準", "受信順", "時間順"};

}  // namespace

CViewTriggerSheet::CViewTriggerSheet(CKVZViewDoc& doc, QWidget* parent)
    : CSheetPane(doc, kForm, QSize(760, 562), parent)
{
    auto list = std::make_unique<CTriggerList>();
    // The pointer is taken before the move, which leaves the unique_ptr empty; from then on it is
    // valid only as long as the model.
    m_trigger = list.get();
    List(IDC_LIST_TRIGGER)->SetSheetModel(new CSheetModel(std::move(list), ShownMeasure(), this));
}

void CViewTriggerSheet::RebuildColumns()
{
    List(IDC_LIST_TRIGGER)->Rebuild();
}

void CViewTriggerSheet::RefreshSheet()
{
    if (!List(IDC_LIST_TRIGGER))
        return;
    // The order is read here only: a change shows at the next refresh.
    m_trigger->SetOrder(GetDocument().m_nTrigOrder);
    RebuildColumns();
    const CMeasure& measure = GetDocument().ShownMeasure();
    // Order() must be read after the rebuild, because SetOrder only notes the order for the next
    // one.
    SetStatics(TriggerStatics(Heading(), measure, CTriggerList::GroupsOf(measure, m_trigger->Order())));
}

void CViewTriggerSheet::FillOrderMenu(QMenu& menu)
{
    // An action group is exclusive by default, so one order at most is checked. Menu and group go
    // together, as the menu is the group's parent.
    auto* orders = new QActionGroup(&menu);
    for (int order = 0; order < 3; ++order) {
        // The sheet is the connection's context object, so the action no longer calls it once it
        // is destroyed.
        QAction* action = menu.addAction(QString::fromUtf8(kOrderTexts[order]), this,
                                         [this, order] { ChooseOrder(order); });
        action->setCheckable(true);
        action->setChecked(GetDocument().m_nTrigOrder == order);
        orders->addAction(action);
    }
}

void CViewTriggerSheet::ChooseOrder(int order)
{
    // Stored first, since RefreshSheet reads the order back from the document.
    GetDocument().m_nTrigOrder = order;
    RefreshSheet();
}

void CViewTriggerSheet::AddContextCommands(QMenu& menu)
{
    menu.addSeparator();
    FillOrderMenu(*menu.addMenu(QString::fromUtf8(kOrderMenuText)));
}
