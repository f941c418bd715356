/*
 * Plans a print job and draws its pages one at a time. PreparePages turns the document's settings
 * into a plan and the two sheet drawers, and BeginPages arms the one-time rectangle hint. DrawPage
 * then stores the rectangle and page number that OnDraw uses to choose a drawer by page kind.
 * Sheets are drawn by the objects made here, graphs by the views passed to SetGraphViews.
 */
#include "print/CKVZViewView.h"

#include <cstdlib>
#include <utility>

#include "print/CIntvalSheetPage.h"
#include "print/CSheetPageParts.h"
#include "print/CTriggerSheetPage.h"
#include "print/PrintRect.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/XGDI.h"

CKVZViewView::CKVZViewView(CKVZViewDoc& doc, QWidget* parent) : CDataPane(doc, parent) {}

CKVZViewView::~CKVZViewView() = default;

void CKVZViewView::SetGraphViews(CDataPane& intervalGraph, CDataPane& triggerGraph)
{
    m_pIntervalGraph = &intervalGraph;
    m_pTriggerGraph = &triggerGraph;
}

bool CKVZViewView::PreparePages(const CxRect& printable, std::string* error)
{
    CKVZViewDoc& doc = GetDocument();
    CPrintRequest request;
    request.targets = static_cast<unsigned>(doc.m_nPrintTargets);
    request.from = doc.m_tmPrintFrom;
    request.to = doc.m_tmPrintTo;
    // The absolute value gives a positive height whichever way y runs in the printable rectangle.
    request.pageHeight = std::abs(printable.Height());
    request.marginTop = doc.m_nMarginTop;
    request.marginBottom = doc.m_nMarginBottom;
    request.lineHeight = doc.m_nLineHeight;
    m_plan = CPrintPlan::Build(doc.ShownMeasure(), request, error);
    // The earlier plan has already been replaced here, so after a failure OnDraw draws nothing.
    if (!m_plan)
        return false;
    doc.m_nRowsPerPage = doc.m_nRowsPerPageTrig = m_plan->RowsPerPage();
    doc.m_nPagesIntvA = m_plan->PagesIntvA();
    doc.m_nPagesIntvB = m_plan->PagesIntvB();
    doc.m_nPagesTrig = m_plan->PagesTrig();
    // Made anew for each job, since the interval sheet takes its maximum and line height from the
    // document on construction.
    m_intvalPage = std::make_unique<CIntvalSheetPage>(doc);
    m_triggerPage = std::make_unique<CTriggerSheetPage>(doc);
    return true;
}

void CKVZViewView::BeginPages()
{
    m_bRectSent = false;
}

// The print rectangle keeps the margins and 0.5 mm more on the right and at
// the bottom; the graph views take it with hint 104 before their first page.
void CKVZViewView::DrawPage(CxDC& dc, const CxRect& printable, int page)
{
    const CKVZViewDoc& doc = GetDocument();
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    m_rcPrint = PrintRectWithin(printable, doc);
    m_nCurPage = page;
    // The exchange sets the flag and returns its old value, so only the first page after
    // BeginPages sends the hint. m_rcPrint must be set before this.
    if (!std::exchange(m_bRectSent, true))
        GetDocument().UpdateAllViews(this, KVZHint::kPrintRect, &m_rcPrint);
    // Drawn first on the page, so nothing lies under it.
    SheetPage::DrawDateAndPage(dc, m_rcPrint, page, PageCount());
    OnDraw(dc);
}

void CKVZViewView::OnDraw(CxDC& dc)
{
    // Pages count from 1, so a page number of 0 or one past the plan's end draws nothing.
    if (!m_plan || m_nCurPage < 1 || m_nCurPage > PageCount())
        return;
    const CPrintPage& page = m_plan->Page(m_nCurPage);
    switch (page.kind) {
    case CPageKind::IntervalGraph:
        if (m_pIntervalGraph)
            m_pIntervalGraph->OnDraw(dc);
        break;
    case CPageKind::TriggerGraph:
        if (m_pTriggerGraph)
            m_pTriggerGraph->OnDraw(dc);
        break;
    case CPageKind::IntervalSheet:
        m_intvalPage->Draw(dc, m_rcPrint, page);
        break;
    case CPageKind::TriggerSheet:
        m_triggerPage->Draw(dc, m_rcPrint, page);
        break;
    }
}
