#pragma once
#include <optional>
#include <string>

#include "compare/CStatsPages.h"
#include "print/IPageSource.h"

class CStatsTable;
class CStoreData;
class CTrendPane;

// The tab 推移 on paper: the trend as one graph page, then the statistics
// table on as many sheet pages as it needs, each page with the date and
// page line of the main window's pages, inside the store's margins.
class CTrendPrint : public IPageSource {
public:
    // All three outlive the job; the table's rows are taken when the pages are laid out.
    CTrendPrint(CTrendPane& pane, const CStatsTable& table, const CStoreData& store);

    bool PreparePages(const CxRect& printable, std::string* error) override;
    int PageCount() const override;
    void DrawPage(CxDC& dc, const CxRect& printable, int page) override;

    // The rectangle pages are drawn in, for the last layout.
    const CxRect& PrintRect() const { return m_rcPrint; }

private:
    CTrendPane& m_pane;
    const CStatsTable& m_table;
    const CStoreData& m_store;
    std::optional<CStatsPages> m_tablePages;
    CxRect m_rcPrint;
    int m_nTablePages = 0;
};
