/*
 * Lists the measurement's outage entries with a time, a state and one value per used channel,
 * reading each cell on request against the columns that Rebuild laid out.
 */
#include "sheets/COutageList.h"

#include "model/CMeasure.h"
#include "model/ValueText.h"

void COutageList::Rebuild(const CMeasure& measure)
{
    ClearColumns();
    AddColumn("日時", "日時", 130, Align::left);
    AddColumn("状態", "状態", 50, Align::center);
    for (int n = 0; measure.GetUsedChannel(n) >= 0; ++n) {
        const std::string channel = ChannelCaption(measure.GetUsedChannel(n));
        AddColumn(channel, channel, 70, Align::right);
    }
    SetRowCount(measure.m_outages.GetCount());
}

std::string COutageList::CellText(const CMeasure& measure, int row, int column) const
{
    if (!IsRow(row) || row >= measure.m_outages.GetCount())
        return {};
    const CInterval& outage = measure.m_outages.GetAt(row);
    if (column == 0)
        return FormatYmdHms(outage.m_tm);
    if (column == 1)
        return outage.m_nKind == CInterval::kindOutage ? "停電" : "復電";
    // Two fixed columns come first, so column 4 asks for used channel 2, counted from 0.
    const int ch = measure.GetUsedChannel(column - 2);
    return ch < 0 ? std::string() : ValueText(outage.m_dCur[ch]);
}
