#pragma once
#include "sheets/CSheetList.h"

class CTriggerGrp;
class CTriggerGrps;

// List 1019 of the trigger sheet: each trigger group in two lines (detected
// values, maximum values) or three (the detection time of every channel of a
// merged group), in the order chosen when the list was last rebuilt.
class CTriggerList : public CSheetList {
public:
    static constexpr std::uint32_t kLabelTint = 0xE6E6E6;     // RGB(230, 230, 230)
    static constexpr std::uint32_t kDetectedTint = 0xE6FFE6;  // RGB(230, 255, 230)
    static constexpr std::uint32_t kTimesTint = 0xFFFFE6;     // RGB(255, 255, 230)
    static constexpr std::uint32_t kDetectingTint = 0xFFE6F0; // RGB(255, 230, 240)

    CTriggerList() : CSheetList(false) {}

    // 0 standard, 1 reception, anything else time order; taken at the next Rebuild.
    void SetOrder(int order) { m_nNextOrder = order; }
    int Order() const { return m_nOrder; }

    void Rebuild(const CMeasure& measure) override;
    std::string CellText(const CMeasure& measure, int row, int column) const override;
    Tint CellTint(const CMeasure& measure, int row, int column) const override;

    static const CTriggerGrps& GroupsOf(const CMeasure& measure, int order);
    // The group index holding a list row and the row's line in it (0, 1, 2);
    // -1 for a row outside the list.
    int LocateRow(const CTriggerGrps& groups, int row, int& line) const;

private:
    const CTriggerGrp* GroupAtRow(const CMeasure& measure, int row, int& line) const;
    static std::string TimeCell(const CTriggerGrp& group, int line, int column);
    static std::string ChannelCell(const CTriggerGrp& group, int line, int ch);

    int m_nNextOrder = 0;
    int m_nOrder = 0;
};
