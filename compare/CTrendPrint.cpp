/*
 * Puts the trend on page 1 and the statistics table on the pages after it. PreparePages has to run
 * first: it fixes the rectangle and the table's layout that PageCount and DrawPage then use.
 */
#include "compare/CTrendPrint.h"

#include "compare/CStatsTable.h"
#include "compare/CTrendPane.h"
#include "print/CPrintPlan.h"
#include "print/CSheetPageParts.h"
#include "print/PrintRect.h"
#include "store/CStoreData.h"

namespace {

// Less than this (0.1 mm) inside the margins holds no page: the table
// needs its header block, its captions and a row.
constexpr int kSmallestSide = 300;

} // namespace

CTrendPrint::CTrendPrint(CTrendPane& pane, const CStatsTable& table, const CStoreData& store)
    : m_pane(pane), m_table(table), m_store(store)
{
}

bool CTrendPrint::PreparePages(const CxRect& printable, std::string* error)
{
    m_rcPrint = PrintRectWithin(printable, m_store);
    if (m_rcPrint.right - m_rcPrint.left < kSmallestSide || m_rcPrint.top - m_rcPrint.bottom < kSmallestSide) {
        if (error)
            *error = CPrintPlan::kNoRowFits;
        // A failed layout also drops the one before it, so PageCount gives 0.
        m_nTablePages = 0;
        m_tablePages.reset();
        return false;
    }
    m_tablePages.emplace(m_table.Pages());
    // A table without rows adds no page; the trend is then printed alone.
    m_nTablePages = m_table.Rows().empty() ? 0 : m_tablePages->Count(m_rcPrint);
    return true;
}

int CTrendPrint::PageCount() const
{
    return m_tablePages ? 1 + m_nTablePages : 0;
}

void CTrendPrint::DrawPage(CxDC& dc, const CxRect&, int page)
{
    // Without a layout PageCount is 0, so this also keeps m_tablePages from being used while
    // empty.
    if (page < 1 || page > PageCount())
        return;
    SheetPage::DrawDateAndPage(dc, m_rcPrint, page, PageCount());
    if (page == 1)
        m_pane.DrawPage(dc, m_rcPrint);
    else
        m_tablePages->Draw(dc, m_rcPrint, page - 2);
}
