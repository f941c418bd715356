/*
 * Prints the comparison graph by lending the graph object a page rectangle and having it draw
 * itself into the printing context. PreparePages settles whether there is a page at all, and
 * DrawPage prints that count beside the date.
 */
#include "compare/CCompareGraphPage.h"

#include "compare/CCompareGraph.h"
#include "print/CSheetPageParts.h"
#include "print/PrintRect.h"
#include "store/CKVZViewDoc.h"
#include "support/XGDI.h"

CCompareGraphPage::CCompareGraphPage(const CKVZViewDoc& doc, CCompareGraph& graph) : m_doc(doc), m_graph(graph) {}

bool CCompareGraphPage::PreparePages(const CxRect& printable, std::string* error)
{
    // Zeroed first, so a refused job leaves no page count from an earlier one.
    m_nPages = 0;
    const char* refusal = nullptr;
    // y grows upwards here: a plot with room has top greater than bottom.
    const CxRect plot = CGraphPane::PlotOnPage(PrintRectWithin(printable, m_doc));
    if (!m_graph.m_graph.HasData())
        refusal = kNothingToPrint;
    else if (plot.right <= plot.left || plot.top <= plot.bottom)
        refusal = kNoRoom;
    if (refusal) {
        if (error)
            *error = refusal;
        return false;
    }
    m_nPages = 1;
    return true;
}

void CCompareGraphPage::DrawPage(CxDC& dc, const CxRect& printable, int page)
{
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    m_graph.m_rcPrint = PrintRectWithin(printable, m_doc);
    SheetPage::DrawDateAndPage(dc, m_graph.m_rcPrint, page, PageCount());
    m_graph.OnDraw(dc);
}
