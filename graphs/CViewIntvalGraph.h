#pragma once
#include "graphs/CGraphPane.h"
#include "store/KVZHints.h"

// The interval graph pane (its drawing comes with the graph engine).
class CViewIntvalGraph : public CGraphPane {
    Q_OBJECT
public:
    explicit CViewIntvalGraph(CKVZViewDoc& doc, QWidget* parent = nullptr)
        : CGraphPane(doc, KVZHint::kIntervalRange, parent)
    {
    }
};
