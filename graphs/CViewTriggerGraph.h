#pragma once
#include "graphs/CGraphPane.h"
#include "store/KVZHints.h"

// The trigger graph pane (its drawing comes with the graph engine).
class CViewTriggerGraph : public CGraphPane {
    Q_OBJECT
public:
    explicit CViewTriggerGraph(CKVZViewDoc& doc, QWidget* parent = nullptr)
        : CGraphPane(doc, KVZHint::kTriggerRange, parent)
    {
    }
};
