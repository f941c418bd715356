/*
 * Supplies what a list does unless it overrides it: no tint, and one record for each row, built
 * from the same CellText that fills the screen. The record methods belong together: a list that
 * groups its rows has to override header, count, record and row lookup so that they still agree.
 */
#include "sheets/CSheetList.h"

#include <utility>

CSheetList::Tint CSheetList::CellTint(const CMeasure&, int, int) const
{
    return std::nullopt;
}

std::vector<std::string> CSheetList::RecordHeader() const
{
    std::vector<std::string> fields;
    for (const Column& column : m_columns)
        fields.push_back(column.csvName);
    return fields;
}

int CSheetList::RecordCount(const CMeasure&) const
{
    return m_nRows;
}

std::vector<std::string> CSheetList::Record(const CMeasure& measure, int record) const
{
    std::vector<std::string> fields;
    fields.reserve(m_columns.size());
    for (int c = 0; c < ColumnCount(); ++c)
        fields.push_back(CellText(measure, record, c));
    return fields;
}

int CSheetList::RecordOfRow(const CMeasure&, int row) const
{
    return IsRow(row) ? row : -1;
}

std::string CSheetList::Caption(int column) const
{
    const std::string& stored = ColumnAt(column).stored;
    // "4最大値" becomes "最大値". The test for an empty caption is needed because substr(1) would throw
    // on it.
    return m_bFlagDigits && !stored.empty() ? stored.substr(1) : stored;
}

void CSheetList::AddColumn(std::string stored, std::string csvName, int width, Align align)
{
    m_columns.push_back({std::move(stored), std::move(csvName), width, align});
}

std::string ChannelCaption(int ch)
{
    return "CH" + std::to_string(ch + 1);
}
