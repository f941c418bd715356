/*
 * Lays out the interval sheet from a table of controls and puts a list model behind each of its
 * two tables, one for intervals and one for outages. Both models read the measurement the document
 * currently shows. A refresh rebuilds the tables from it first and then replaces the summary texts
 * above them.
 */
#include "sheets/CViewIntvalSheet.h"

#include "sheets/CHeaderCtrlEx.h"
#include "sheets/CIntervalList.h"
#include "sheets/COutageList.h"
#include "sheets/CSheetModel.h"
#include "sheets/CxListCtrl.h"
#include "store/CKVZViewDoc.h"

namespace {

using FC = CSheetPane::FormControl;
using namespace OneMove;

// Both edges keep their distance to the bottom, so a control with these flags moves with the
// bottom edge and keeps its height.
constexpr unsigned kFollowBottom = TopKeepsDistanceToBottom | BottomKeepsDistanceToBottom;  // 6

// Positions are for the 760 x 562 form named in the constructor: the outage list ends at 444 + 110
// = 554, 8 above the bottom.
const FC kForm[] = {
    {1009, FC::title, "インターバルデータ", QRect(8, 6, 744, 20), FC::widen},
    {1053, FC::text, "", QRect(8, 30, 744, 16), FC::widen},
    {1054, FC::text, "インターバル設定時間：", QRect(8, 48, 744, 16), FC::widen},
    {1057, FC::fixedText, "", QRect(8, 68, 744, 16), FC::widen},
    {1058, FC::fixedText, "", QRect(8, 84, 744, 16), FC::widen},
    {1010, FC::group, "最大値（mA）", QRect(8, 102, 744, 58), FC::widen},
    {1055, FC::fixedText, "", QRect(16, 120, 728, 16), FC::widen},
    {1056, FC::fixedText, "", QRect(16, 138, 728, 16), FC::widen},
    {1064, FC::text, "インターバルデータ（mA）", QRect(8, 166, 300, 16), 0},
    {1008, FC::list, "インターバルデータ", QRect(8, 184, 744, 236), FC::grow},
    {1066, FC::text, "停電時データ（mA）", QRect(8, 426, 300, 16), kFollowBottom},
    {1011, FC::movableList, "停電時データ", QRect(8, 444, 744, 110), FC::grow | TopKeepsDistanceToBottom},
};

}  // namespace

CViewIntvalSheet::CViewIntvalSheet(CKVZViewDoc& doc, QWidget* parent)
    : CSheetPane(doc, kForm, QSize(760, 562), parent)
{
    CxListCtrl* intervals = List(IDC_LIST_INTERVAL);
    // This header replaces the one set up in the CxListCtrl constructor, so header settings made
    // there do not carry over to it.
    intervals->setHorizontalHeader(new CHeaderCtrlEx(intervals));
    intervals->SetSheetModel(new CSheetModel(std::make_unique<CIntervalList>(), ShownMeasure(), this));
    List(IDC_LIST_OUTAGE)->SetSheetModel(new CSheetModel(std::make_unique<COutageList>(), ShownMeasure(), this));
}

void CViewIntvalSheet::RebuildColumns()
{
    List(IDC_LIST_INTERVAL)->Rebuild();
    List(IDC_LIST_OUTAGE)->Rebuild();
}

void CViewIntvalSheet::RefreshSheet()
{
    if (!List(IDC_LIST_INTERVAL))
        return;
    RebuildColumns();
    SetStatics(IntervalStatics(Heading(), GetDocument().ShownMeasure()));
}
