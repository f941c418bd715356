/*
 * Lays out a table of ready-made texts on printed pages, in units of 0.1 mm with y running
 * upwards, so that going down the page subtracts. Count and Draw both take the page's capacity
 * from RowsPerPage, so the page number alone decides which rows are drawn and nothing is carried
 * from page to page. DrawHeaderBlock returns the y where the table starts, and ColumnEdges gives
 * the x positions shared by captions, cells and vertical rules.
 */
#include "compare/CStatsPages.h"

#include <algorithm>

#include "model/HistoryTexts.h"
#include "print/CSheetPageParts.h"
#include "support/XGDI.h"

namespace {

// The header block: title, place line and the note on the figures.
constexpr int kHeaderHeight = 20 + 50 + 2 * SheetPage::kBand + 20;
// Widths of the columns in parts of the page, in StatsColumns() order.
constexpr int kColumnParts[] = {22, 6, 10, 22, 12, 9, 9, 10};

} // namespace

CStatsPages::CStatsPages(std::string customer, std::string name, std::vector<std::vector<std::string>> rows)
    : m_customer(std::move(customer)), m_name(std::move(name)), m_rows(std::move(rows))
{
}

int CStatsPages::RowsPerPage(const CxRect& print) const
{
    // Below the header block: the captions' line, then the rows.
    const int height = print.top - print.bottom - kHeaderHeight - kLineHeight;
    // A height of 1000 left for rows holds 1000 / 45 = 22 of them. The minimum of one also keeps
    // Count from dividing by zero on a very low rectangle.
    return std::max(1, height / kLineHeight);
}

int CStatsPages::Count(const CxRect& print) const
{
    const int perPage = RowsPerPage(print);
    // Rounds up: 45 rows at 22 a page give (45 + 21) / 22 = 3 pages, the last with one row.
    return std::max(1, (static_cast<int>(m_rows.size()) + perPage - 1) / perPage);
}

std::vector<int> CStatsPages::ColumnEdges(const CxRect& print) const
{
    int parts = 0;
    for (int p : kColumnParts)
        parts += p;
    std::vector<int> edges{print.left};
    int sum = 0;
    for (int p : kColumnParts) {
        sum += p;
        // Each edge comes from the running sum, not from the edge before it, so rounding does not
        // add up and the last edge is exactly print.right. With 100 parts and a width of 1900 the
        // first column ends at 418, the second at 532.
        edges.push_back(print.left + (print.right - print.left) * sum / parts);
    }
    return edges;
}

int CStatsPages::DrawHeaderBlock(CxDC& dc, const CxRect& print) const
{
    using namespace SheetPage;
    // The steps down from here have to agree with kHeaderHeight, from which RowsPerPage reckons; a
    // taller block would push the last rows below the print rectangle.
    int y = print.top - 20;
    BandText(dc, kTitle, {print.left, y, print.right, y - 50}, kPGothic, 120, CxDT::Center, true);
    y -= 50;
    y = DrawBands(dc, print, y,
                  {m_customer + "：" + m_name,
                   "最大値（mA）と日時、平均値（mA、OVER の行を除く）、OVER・停電の行数、検出したトリガー数"});
    return y - 20;
}

void CStatsPages::Draw(CxDC& dc, const CxRect& print, int page) const
{
    using namespace SheetPage;
    dc.SetMapMode(CxMapMode::LoMetric);
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    XGDI::CDrawBkMode transparent(dc, CxBkMode::Transparent);
    const int top = DrawHeaderBlock(dc, print);
    const std::vector<int> edges = ColumnEdges(print);
    const std::vector<std::string> captions = StatsColumns();
    const CxLogFont font =
        FittedGothic(dc, "9999/99/99 99:99:99", edges[1] - edges[0] - 20, kLineHeight - 10);
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    HRule(dc, print.left, print.right, top);
    for (size_t c = 0; c < captions.size(); ++c)
        BandText(dc, captions[c], {edges[c], top, edges[c + 1], top - kLineHeight}, kGothic, 90, CxDT::Center);
    int y = top - kLineHeight;
    HRule(dc, print.left, print.right, y);
    const int perPage = RowsPerPage(print);
    const int first = page * perPage;
    const int last = std::min(static_cast<int>(m_rows.size()), first + perPage);
    for (int r = first; r < last; ++r, y -= kLineHeight) {
        const std::vector<std::string>& row = m_rows[r];
        // The second condition keeps edges[c + 1] in range should a row have more texts than there
        // are columns.
        for (size_t c = 0; c < row.size() && c + 1 < edges.size(); ++c) {
            // Texts left, numbers right, each 1 mm inside its cell.
            const bool number = c != 0 && c != 3;
            CellText(dc, row[c], {edges[c] + 10, y, edges[c + 1] - 10, y - kLineHeight}, font,
                     number ? CxDT::Right : CxDT::Left);
        }
        // A new recording starts under a heavier line.
        if (r > first && row[0] != m_rows[r - 1][0]) {
            XGDI::CDrawPen heavy(dc, Qt::black, 3);
            HRule(dc, print.left, print.right, y);
        }
    }
    // y is now the bottom of the last row drawn, so on a page that is not full the frame closes
    // there.
    HRule(dc, print.left, print.right, y);
    for (int x : edges)
        VRule(dc, x, top, y);
}
