#pragma once
#include "graphs/CViewChannelCtrl.h"

// Channel selection of the interval graph: show, minimum and maximum marks.
class CViewIntvalCtrl : public CViewChannelCtrl {
    Q_OBJECT
public:
    explicit CViewIntvalCtrl(CKVZViewDoc& doc);

protected:
    double LargestValue() const override;
    void CopyToDocument() override;
    void CopyFromDocument() override;
};
