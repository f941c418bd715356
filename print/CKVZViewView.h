#pragma once
#include <memory>
#include <optional>
#include <string>

#include "print/CPrintPlan.h"
#include "print/IPageSource.h"
#include "support/CxRect.h"
#include "views/CDataPane.h"

class CIntvalSheetPage;
class CTriggerSheetPage;
class CxDC;

// The main view of the main column, kept hidden behind the data panes; the
// main print jobs run through it, a page source of PageJob. It counts the
// pages into the document, sets up each page (print rectangle, date and page
// line) and hands graph pages to the graph views and sheet pages to the
// printed sheet layouts.
class CKVZViewView : public CDataPane, public IPageSource {
    Q_OBJECT
public:
    explicit CKVZViewView(CKVZViewDoc& doc, QWidget* parent = nullptr);
    ~CKVZViewView() override;

    // The views that draw the graph pages (OnDraw, into the print rectangle
    // they got with hint 104).
    void SetGraphViews(CDataPane& intervalGraph, CDataPane& triggerGraph);

    // The plan of the document's print range and outputs for the printable
    // area, its page counts put into the document; false (message in
    // *error) when not one row fits a page.
    bool PreparePages(const CxRect& printable, std::string* error) override;
    int PageCount() const override { return m_plan ? m_plan->PageCount() : 0; }
    // The first page drawn after BeginPages sends hint 104.
    void BeginPages() override;
    // The page's print rectangle, date and page line and contents.
    void DrawPage(CxDC& dc, const CxRect& printable, int page) override;
    void OnDraw(CxDC& dc) override;

    // The prepared job's pages (after PreparePages succeeded).
    const CPrintPlan& Plan() const { return *m_plan; }
    const CxRect& PrintRect() const { return m_rcPrint; }

private:
    std::optional<CPrintPlan> m_plan;
    std::unique_ptr<CIntvalSheetPage> m_intvalPage;
    std::unique_ptr<CTriggerSheetPage> m_triggerPage;
    CDataPane* m_pIntervalGraph = nullptr;
    CDataPane* m_pTriggerGraph = nullptr;
    int m_nCurPage = 0;
    bool m_bRectSent = false;
    CxRect m_rcPrint;
};
