#pragma once
#include <memory>
#include <optional>
#include <string>

#include "print/CPrintPlan.h"
#include "support/CxRect.h"
#include "views/CDataPane.h"

class CIntvalSheetPage;
class CTriggerSheetPage;
class CxDC;
class CxPageDC;
class QPageLayout;
class QPrinter;
class QString;

// The main view of the main column, kept hidden behind the data panes; the
// print jobs run through it. It counts the pages, sets up each page (print
// rectangle, date and page line) and hands graph pages to the graph views
// and sheet pages to the printed sheet layouts.
class CKVZViewView : public CDataPane {
    Q_OBJECT
public:
    static constexpr const char* kNoPrinter = "プリンタが見つかりません。";

    explicit CKVZViewView(CKVZViewDoc& doc, QWidget* parent = nullptr);
    ~CKVZViewView() override;

    // The views that draw the graph pages (OnDraw, into the print rectangle
    // they got with hint 104).
    void SetGraphViews(CDataPane& intervalGraph, CDataPane& triggerGraph);

    // The job's callbacks, in this order. OnPreparePrinting takes the
    // printable height in 0.1 mm and counts the pages into the document;
    // false (message in *error) when not one row fits a page.
    bool OnPreparePrinting(int pageHeight, std::string* error);
    void OnBeginPrinting(CxDC& dc);
    void OnPrint(CxDC& dc, const CxRect& area, int page);
    void OnDraw(CxDC& dc);
    void OnEndPrinting();

    int GetMaxPage() const { return m_plan ? m_plan->PageCount() : 0; }
    const CxRect& PrintRect() const { return m_rcPrint; }

    // The whole job (pages first .. last, 0 for the end) on the pages of
    // `pages`; false (message in *error) when nothing could be printed.
    bool PrintPages(CxPageDC& pages, std::string* error, int first = 1, int last = 0);
    // On a printer, honouring a page range chosen in its dialog.
    bool PrintTo(QPrinter& printer, std::string* error);
    // Into a PDF file of that page layout, written whole or not at all.
    bool PrintToPdf(const QString& path, const QPageLayout& layout, std::string* error);

private:
    std::optional<CPrintPlan> m_plan;
    std::unique_ptr<CIntvalSheetPage> m_intvalPage;
    std::unique_ptr<CTriggerSheetPage> m_triggerPage;
    CDataPane* m_pIntervalGraph = nullptr;
    CDataPane* m_pTriggerGraph = nullptr;
    int m_nCurPage = 0;
    int m_nFirstPrinted = 1;
    CxRect m_rcPrint;
};
