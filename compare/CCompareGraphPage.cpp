#include "compare/CCompareGraphPage.h"

#include "compare/CCompareGraph.h"
#include "print/CSheetPageParts.h"
#include "store/CKVZViewDoc.h"
#include "support/XGDI.h"

CCompareGraphPage::CCompareGraphPage(const CKVZViewDoc& doc, CCompareGraph& graph) : m_doc(doc), m_graph(graph) {}

// The margins as the main pages keep them, with 0.5 mm more on the right and
// at the bottom.
CxRect CCompareGraphPage::PrintRect(const CxRect& printable) const
{
    return {printable.left + m_doc.m_nMarginLeft, printable.top - m_doc.m_nMarginTop,
            printable.right - m_doc.m_nMarginRight - 5, printable.bottom + m_doc.m_nMarginBottom + 5};
}

bool CCompareGraphPage::PreparePages(const CxRect& printable, std::string* error)
{
    m_nPages = 0;
    const char* refusal = nullptr;
    const CxRect plot = CGraphPane::PlotOnPage(PrintRect(printable));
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
    m_graph.m_rcPrint = PrintRect(printable);
    SheetPage::DrawDateAndPage(dc, m_graph.m_rcPrint, page, PageCount());
    m_graph.OnDraw(dc);
}
