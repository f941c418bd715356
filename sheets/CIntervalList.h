#pragma once
#include "sheets/CSheetList.h"

class CInterval;

// List 1008 of the interval sheet: the time, then per enabled channel its
// present, minimum and maximum value; every second channel group tinted.
class CIntervalList : public CSheetList {
public:
    static constexpr std::uint32_t kGroupTint = 0xE6FFE6;  // RGB(230, 255, 230)

    CIntervalList() : CSheetList(true) {}

    void Rebuild(const CMeasure& measure) override;
    std::string CellText(const CMeasure& measure, int row, int column) const override;
    Tint CellTint(const CMeasure& measure, int row, int column) const override;

private:
    static std::string ValueCell(const CMeasure& measure, const CInterval& interval, int column);
};
