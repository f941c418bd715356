#include "sheets/CSheetList.h"

#include <utility>

CSheetList::Tint CSheetList::CellTint(const CMeasure&, int, int) const
{
    return std::nullopt;
}

std::string CSheetList::Caption(int column) const
{
    const std::string& stored = ColumnAt(column).stored;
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
