#pragma once
#include "views/CDataPane.h"

// The trigger sheet pane (its list comes with the sheets).
class CViewTriggerSheet : public CDataPane {
    Q_OBJECT
public:
    using CDataPane::CDataPane;
};
