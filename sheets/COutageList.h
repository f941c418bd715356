#pragma once
#include "sheets/CSheetList.h"

// List 1011 of the interval sheet: the outage and recovery rows with the
// present value of every enabled channel.
class COutageList : public CSheetList {
public:
    COutageList() : CSheetList(false) {}

    void Rebuild(const CMeasure& measure) override;
    std::string CellText(const CMeasure& measure, int row, int column) const override;
};
