/*
 * Turns a measurement's intervals into a table of one time column followed by three value columns
 * for each used channel. Rebuild fixes the columns and the row count. CellText and CellTint later
 * work back from a column number to the channel group by dividing by three, so the order of the
 * AddColumn calls and that arithmetic must stay in step.
 */
#include "sheets/CIntervalList.h"

#include "model/CMeasure.h"
#include "model/SheetTexts.h"

namespace {

constexpr int kTimeWidth = 130;
constexpr int kValueWidth = 70;

}  // namespace

void CIntervalList::Rebuild(const CMeasure& measure)
{
    ClearColumns();
    // The leading digit picks the header's one border line: 1 left, 4 right.
    AddColumn("4日時", "日時", kTimeWidth, Align::left);
    for (int n = 0; measure.GetUsedChannel(n) >= 0; ++n) {
        const int ch = measure.GetUsedChannel(n);
        const std::string channel = ChannelCaption(ch);
        AddColumn("1現在値", channel + " 現在値", kValueWidth, Align::right);
        AddColumn("0" + std::to_string(ch + 1) + "\n最小値", channel + " 最小値", kValueWidth, Align::right);
        AddColumn("4最大値", channel + " 最大値", kValueWidth, Align::right);
    }
    SetRowCount(measure.m_intervals.GetCount());
}

std::string CIntervalList::CellText(const CMeasure& measure, int row, int column) const
{
    // The measurement may have lost intervals since the last Rebuild, so the row must pass both
    // counts.
    if (!IsRow(row) || row >= measure.m_intervals.GetCount())
        return {};
    const CInterval& interval = measure.m_intervals.GetAt(row);
    if (column == 0)
        return FormatYmdHms(interval.m_tm);
    return ValueCell(measure, interval, column);
}

std::string CIntervalList::ValueCell(const CMeasure& measure, const CInterval& interval, int column)
{
    // Column 5 gives (5 - 1) / 3 = 1, the second used channel, and below (5 - 1) % 3 = 1, its
    // minimum.
    const int ch = measure.GetUsedChannel((column - 1) / 3);
    if (ch < 0)
        return "---";
    return IntervalCellText(interval, ch, (column - 1) % 3);
}

CSheetList::Tint CIntervalList::CellTint(const CMeasure&, int, int column) const
{
    // The time column counts as group 0 (the division truncates toward zero).
    const int group = (column - 1) / 3;
    return group % 2 != 0 ? Tint(kGroupTint) : std::nullopt;
}
