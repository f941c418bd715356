#pragma once
#include "sheets/CSheetList.h"

class CTriggerGrp;
class CTriggerGrps;

// List 1019 of the trigger sheet: each trigger group in two lines (detected
// values, maximum values) or three (the detection time of every channel of a
// merged group), in the order chosen when the list was last rebuilt. As a
// table (CSV, clipboard) each group is one record: 検出時間 and 検出OFF時間
// in full, then per enabled channel its 検出値, 最大値, 検出時刻 and "*" in 検出
// when the channel detected (the pink cell).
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

    std::vector<std::string> RecordHeader() const override;
    int RecordCount(const CMeasure& measure) const override;
    std::vector<std::string> Record(const CMeasure& measure, int record) const override;
    int RecordOfRow(const CMeasure& measure, int row) const override;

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
    std::vector<int> m_channels;  // the enabled channels at the last Rebuild
};
