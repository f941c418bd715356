#pragma once
#include "views/CDataPane.h"

// The main view of the main column, kept hidden behind the data panes; the
// print jobs run through it.
class CKVZViewView : public CDataPane {
    Q_OBJECT
public:
    using CDataPane::CDataPane;
};
