#include "print/CKVZViewView.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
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
#include "support/CxPainterDC.h"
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

bool CKVZViewView::Prepare(const QPaintDevice& device, std::string* error)
{
    return OnPreparePrinting(CxPageDC::PageRectOf(device).Height(), error);
}

void CKVZViewView::OnBeginPrinting(CxDC& dc)
{
    dc.SetMapMode(CxMapMode::LoMetric);
    m_bRectSent = false;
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
    if (!std::exchange(m_bRectSent, true))
        GetDocument().UpdateAllViews(this, KVZHint::kPrintRect, &m_rcPrint);
    const std::string line = FormatText("%s (%d/%d)", CTimeEx().Format("%Y/%m/%d").c_str(), page, GetMaxPage());
    CxRect rc = m_rcPrint;
    rc.top -= 20;
    {
        // Drawn first on the page, so nothing lies under it.
        XGDI::CDrawBkMode transparent(dc, CxBkMode::Transparent);
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont(SheetPage::kGothic, 100, dc, false));
        dc.DrawText(line, rc, CxDT::Right | CxDT::Top | CxDT::SingleLine);
    }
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

// The plan comes first: a refused job never opens the device, so no blank
// sheet leaves the printer.
CKVZViewView::Outcome CKVZViewView::PrintPages(QPagedPaintDevice& device, const JobHooks& hooks,
                                               std::string* error, int first, int last)
{
    if (!Prepare(device, error))
        return Outcome::Failed;
    const int maxPage = GetMaxPage();
    const int firstPage = std::clamp(first, 1, maxPage);
    const int lastPage = last < 1 ? maxPage : std::clamp(last, firstPage, maxPage);
    const int total = lastPage - firstPage + 1;
    if (hooks.confirm && !hooks.confirm(total))
        return Outcome::Cancelled;
    CxPageDC pages(device);
    if (!pages.IsOpen()) {
        *error = kPrintFailed;
        return Outcome::Failed;
    }
    OnBeginPrinting(pages.Dc());
    bool ok = true;
    bool cancelled = false;
    for (int p = firstPage; ok && !cancelled && p <= lastPage; ++p) {
        if (p > firstPage)
            ok = pages.NewPage();
        if (ok)
            OnPrint(pages.Dc(), pages.PageRect(), p);
        cancelled = hooks.progress && !hooks.progress(p - firstPage + 1, total);
    }
    OnEndPrinting();
    if (cancelled)
        return Outcome::Cancelled;
    ok = pages.End() && ok;
    if (!ok) {
        *error = kPrintFailed;
        return Outcome::Failed;
    }
    return Outcome::Done;
}

CKVZViewView::Outcome CKVZViewView::PrintTo(QPrinter& printer, const JobHooks& hooks, std::string* error, int first,
                                            int last)
{
    const Outcome outcome = PrintPages(printer, hooks, error, first, last);
    if (outcome == Outcome::Cancelled)
        printer.abort();
    return outcome;
}

// The pages go to a temporary file beside the target, which replaces the
// target only once it is complete.
CKVZViewView::Outcome CKVZViewView::PrintToPdf(const QString& path, const QPageLayout& layout, const JobHooks& hooks,
                                               std::string* error)
{
    QSaveFile file(path);
    QPdfWriter writer(&file);
    writer.setPageLayout(layout);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("KVZView"));
    JobHooks opening = hooks;
    opening.confirm = [&](int pages) {
        if (hooks.confirm && !hooks.confirm(pages))
            return false;
        if (file.open(QIODevice::WriteOnly))
            return true;
        *error = file.errorString().toStdString();
        return false;
    };
    const Outcome outcome = PrintPages(writer, opening, error);
    if (outcome != Outcome::Done) {
        file.cancelWriting();
        return !error->empty() && outcome == Outcome::Cancelled ? Outcome::Failed : outcome;
    }
    if (!file.commit()) {
        *error = file.errorString().toStdString();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void CKVZViewView::DrawPageOn(QImage& image, int page)
{
    QPainter painter(&image);
    CxPainterDC dc(painter);
    OnBeginPrinting(dc);
    OnPrint(dc, dc.DPtoLP(QRect(QPoint(0, 0), image.size())), page);
}
