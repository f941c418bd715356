#pragma once
#include <functional>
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
class QImage;
class QPageLayout;
class QPagedPaintDevice;
class QPaintDevice;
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
    static constexpr const char* kPrintFailed = "印刷できませんでした。";

    // How a job ended: all its pages produced, cancelled (by the progress
    // or before the first page), or failed (message in *error).
    enum class Outcome { Done, Cancelled, Failed };
    // What the caller of a job takes part in: confirm sees the page count
    // before the device is opened (false: nothing is sent or written);
    // progress follows each page (false cancels the job there).
    struct JobHooks {
        std::function<bool(int pages)> confirm;
        std::function<bool(int done, int total)> progress;
    };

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
    // The page's print rectangle, date and page line and contents; the first
    // page drawn after OnBeginPrinting sends hint 104.
    void OnPrint(CxDC& dc, const CxRect& area, int page);
    void OnDraw(CxDC& dc) override;
    void OnEndPrinting();

    // The plan for a device's printable area, the device left unopened.
    bool Prepare(const QPaintDevice& device, std::string* error);

    int GetMaxPage() const { return m_plan ? m_plan->PageCount() : 0; }
    // The prepared job's pages (after OnPreparePrinting succeeded).
    const CPrintPlan& Plan() const { return *m_plan; }
    const CxRect& PrintRect() const { return m_rcPrint; }

    // Pages first .. last (0: to the end) of the job: planned for the
    // device, confirmed, then drawn on it. The device is opened only for a
    // job that prints.
    Outcome PrintPages(QPagedPaintDevice& device, const JobHooks& hooks, std::string* error, int first = 1,
                       int last = 0);
    // On a printer; a cancelled job is aborted.
    Outcome PrintTo(QPrinter& printer, const JobHooks& hooks, std::string* error, int first = 1, int last = 0);
    // Into a PDF file of that page layout, written whole or not at all.
    Outcome PrintToPdf(const QString& path, const QPageLayout& layout, const JobHooks& hooks, std::string* error);
    // Page p of the prepared job on an image as large as the paper (a
    // preview page), at the image's resolution.
    void DrawPageOn(QImage& image, int page);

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
