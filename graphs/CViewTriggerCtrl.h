#pragma once
#include "graphs/CViewChannelCtrl.h"

// Channel selection of the trigger graph: show, 検出値 and 最大値 bars.
class CViewTriggerCtrl : public CViewChannelCtrl {
    Q_OBJECT
public:
    explicit CViewTriggerCtrl(CKVZViewDoc& doc);

protected:
    double LargestValue() const override;
    void CopyToDocument() override;
    void CopyFromDocument() override;
};
