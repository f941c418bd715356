#pragma once
#include <string>
#include <vector>

#include "support/CxDC.h"

// The statistics table of a place as printed sheet pages: a header block
// (title, customer and measurement name, what the figures are), then the
// table's column captions and as many rows as the page holds; every page
// repeats the captions. Any page can be drawn alone.
class CStatsPages {
public:
    static constexpr const char* kTitle = "測定ごとの統計";
    static constexpr int kLineHeight = 45;  // 0.1 mm

    // rows: the table's texts in StatsColumns() order.
    CStatsPages(std::string customer, std::string name, std::vector<std::vector<std::string>> rows);

    // Rows on each page of a print rectangle (at least one).
    int RowsPerPage(const CxRect& print) const;
    // Pages the table takes (one for an empty table, which shows its captions).
    int Count(const CxRect& print) const;
    // Page k (from 0) into print (0.1 mm, y up).
    void Draw(CxDC& dc, const CxRect& print, int page) const;

private:
    int DrawHeaderBlock(CxDC& dc, const CxRect& print) const;
    std::vector<int> ColumnEdges(const CxRect& print) const;

    std::string m_customer;
    std::string m_name;
    std::vector<std::vector<std::string>> m_rows;
};
