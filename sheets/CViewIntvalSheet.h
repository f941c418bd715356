#pragma once
#include "sheets/CSheetPane.h"

// The interval sheet (form 310): the summary of the shown measurement with
// each channel's largest maximum, the interval list 1008 and the outage
// list 1011.
class CViewIntvalSheet : public CSheetPane {
    Q_OBJECT
public:
    enum Control {
        IDC_TITLE = 1009,
        IDC_MAX_GROUP = 1010,
        IDC_LIST_INTERVAL = 1008,
        IDC_LIST_OUTAGE = 1011,
        IDC_LABEL_INTERVAL = 1064,
        IDC_LABEL_OUTAGE = 1066,
    };

    explicit CViewIntvalSheet(CKVZViewDoc& doc, QWidget* parent = nullptr);

    void RefreshSheet() override;
    // Re-creates the columns and row counts of both lists.
    void RebuildColumns();

};
