#pragma once
#include <QString>
#include <functional>
#include <string>

#include "print/PageJob.h"

class IPageSource;
class QPageLayout;
class QPrinter;
class QWidget;

// The pages of any source printed, previewed or written as PDF from a
// window: the printer is the one chosen with the printer setup, or the
// system's default printer, and its queue is asked first; every job counts
// its pages, asks before more than kConfirmPages are sent or written, and
// shows its progress with 中止. Failures are shown and logged.
class CPageOutput {
public:
    using LogLine = std::function<void(const std::string&)>;
    static constexpr const char* kNoPrinter = "プリンタが見つかりません。";
    static constexpr const char* kQueueRefuses = PageJob::kPrintFailed;
    // After kQueueRefuses where the queue gives no reason of its own.
    static constexpr const char* kQueueRefusesJobs = "プリンタが印刷を受け付けていません。";
    static constexpr const char* kQueueStopped = "プリンタが停止しています。印刷は待機中です。";
    static constexpr const char* kPdfTitle = "PDFに出力";
    static constexpr const char* kPdfFilter = "PDF (*.pdf)";
    static constexpr const char* kProgressText = "印刷中...";
    static constexpr const char* kConfirmPrint = "%1 ページを印刷します。よろしいですか？";
    static constexpr const char* kConfirmPdf = "%1 ページを出力します。よろしいですか？";
    static constexpr int kConfirmPages = 100;

    // printer: the window's printer (the setup's choice); window: parent of
    // every box; log: one line per failure ("印刷: ...").
    CPageOutput(QPrinter& printer, QWidget* window, LogLine log = {});

    // Pages first .. last (0: to the end) on the printer, copies times.
    void Print(IPageSource& source, int first = 1, int last = 0, int copies = 1);
    // The pages one at a time, each drawn when shown; the preview's 印刷...
    // prints a range of them again. Without a printer the pages are those
    // of the PDF output.
    void Preview(IPageSource& source);
    // The save dialog "PDFに出力" (its folder remembered under [Folders]),
    // opening on fileName, then the pages into that file.
    void SavePdf(IPageSource& source, const QString& fileName);

    // Page size and orientation of the chosen printer without borders (A4
    // portrait when there is no printer).
    QPageLayout PdfLayout() const;
    // The chosen or default printer made ready; false (message shown and
    // logged) when there is none or its queue refuses jobs.
    bool ReadyPrinter();

private:
    bool FindPrinter();
    // One line in the log, "印刷: " before it.
    void Log(const std::string& message) const;
    void Fail(const std::string& message);
    bool QueueTakesJobs();
    void SayIfHeld();

    QPrinter& m_printer;
    QWidget* m_window;
    LogLine m_log;
    // The queue is stopped: it takes the job and holds it (and why, when it says).
    bool m_bQueueStopped = false;
    std::string m_strQueueReason;
};
