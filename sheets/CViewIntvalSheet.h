#pragma once
#include "views/CDataPane.h"

// The interval sheet pane (its list comes with the sheets).
class CViewIntvalSheet : public CDataPane {
    Q_OBJECT
public:
    using CDataPane::CDataPane;
};
