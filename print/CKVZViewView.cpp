#include "print/CKVZViewView.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "model/TextFormat.h"
#include "print/CIntvalSheetPage.h"
#include "print/CSheetPageParts.h"
#include "print/CTriggerSheetPage.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/CxPageDC.h"
#include "support/XGDI.h"

CKVZViewView::CKVZViewView(CKVZViewDoc& doc, QWidget* parent) : CDataPane(doc, parent) {}

CKVZViewView::~CKVZViewView() = default;

void CKVZViewView::SetGraphViews(CDataPane& intervalGraph, CDataPane& triggerGraph)
{
    m_pIntervalGraph = &intervalGraph;
    m_pTriggerGraph = &triggerGraph;
}

bool CKVZViewView::OnPreparePrinting(int pageHeight, std::string* error)
{
    CKVZViewDoc& doc = GetDocument();
    CPrintRequest request;
    request.targets = static_cast<unsigned>(doc.m_nPrintTargets);
    request.from = doc.m_tmPrintFrom;
    request.to = doc.m_tmPrintTo;
    request.pageHeight = std::abs(pageHeight);
    request.marginTop = doc.m_nMarginTop;
    request.marginBottom = doc.m_nMarginBottom;
    request.lineHeight = doc.m_nLineHeight;
    m_plan = CPrintPlan::Build(doc.ShownMeasure(), request, error);
    if (!m_plan)
        return false;
    doc.m_nRowsPerPage = doc.m_nRowsPerPageTrig = m_plan->RowsPerPage();
    doc.m_nPagesIntvA = m_plan->PagesIntvA();
    doc.m_nPagesIntvB = m_plan->PagesIntvB();
    doc.m_nPagesTrig = m_plan->PagesTrig();
    m_intvalPage = std::make_unique<CIntvalSheetPage>(doc);
    m_triggerPage = std::make_unique<CTriggerSheetPage>(doc);
    return true;
}

void CKVZViewView::OnBeginPrinting(CxDC& dc)
{
    dc.SetMapMode(CxMapMode::LoMetric);
}

// The print rectangle keeps the margins and 0.5 mm more on the right and at
// the bottom; the graph views take it with hint 104 before their first page.
void CKVZViewView::OnPrint(CxDC& dc, const CxRect& area, int page)
{
    const CKVZViewDoc& doc = GetDocument();
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    m_rcPrint = {area.left + doc.m_nMarginLeft, area.top - doc.m_nMarginTop, area.right - doc.m_nMarginRight - 5,
                 area.bottom + doc.m_nMarginBottom + 5};
    m_nCurPage = page;
    if (page == m_nFirstPrinted)
        GetDocument().UpdateAllViews(this, KVZHint::kPrintRect, &m_rcPrint);
    const std::string line = FormatText("%s (%d/%d)", CTimeEx().Format("%Y/%m/%d").c_str(), page, GetMaxPage());
    CxRect rc = m_rcPrint;
    rc.top -= 20;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(SheetPage::kGothic, 100, dc, false));
    dc.DrawText(line, rc, CxDT::Right | CxDT::Top | CxDT::SingleLine);
    OnDraw(dc);
}

void CKVZViewView::OnDraw(CxDC& dc)
{
    if (!m_plan || m_nCurPage < 1 || m_nCurPage > GetMaxPage())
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

void CKVZViewView::OnEndPrinting()
{
    m_intvalPage.reset();
    m_triggerPage.reset();
}

bool CKVZViewView::PrintPages(CxPageDC& pages, std::string* error, int first, int last)
{
    if (!pages.IsOpen()) {
        *error = kNoPrinter;
        return false;
    }
    if (!OnPreparePrinting(pages.PageRect().Height(), error))
        return false;
    const int maxPage = GetMaxPage();
    m_nFirstPrinted = std::clamp(first, 1, maxPage);
    const int lastPrinted = last < 1 ? maxPage : std::clamp(last, m_nFirstPrinted, maxPage);
    OnBeginPrinting(pages.Dc());
    bool ok = true;
    for (int p = m_nFirstPrinted; ok && p <= lastPrinted; ++p) {
        if (p > m_nFirstPrinted)
            ok = pages.NewPage();
        if (ok)
            OnPrint(pages.Dc(), pages.PageRect(), p);
    }
    OnEndPrinting();
    ok = pages.End() && ok;
    if (!ok)
        *error = "印刷できませんでした。";
    return ok;
}

bool CKVZViewView::PrintTo(QPrinter& printer, std::string* error)
{
    const bool range = printer.printRange() == QPrinter::PageRange;
    CxPageDC pages(printer);
    return PrintPages(pages, error, range ? printer.fromPage() : 1, range ? printer.toPage() : 0);
}

// The pages go to a temporary file beside the target, which replaces the
// target only once it is complete.
bool CKVZViewView::PrintToPdf(const QString& path, const QPageLayout& layout, std::string* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString().toStdString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("KVZView"));
        CxPageDC pages(writer);
        if (!PrintPages(pages, error))
            return false;
    }
    if (!file.commit()) {
        *error = file.errorString().toStdString();
        return false;
    }
    return true;
}
