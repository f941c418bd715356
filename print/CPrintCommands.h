#pragma once
#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "model/CTimeEx.h"

class CKVZViewDoc;
class CKVZViewView;
class QPageLayout;
class QPrinter;
class QWidget;

// The print, print preview and PDF commands: the range dialog, then the same
// pages of the print view on the printer, in Qt's preview or in a PDF file.
// The printer is the one chosen with the printer setup, or the system's
// default printer.
class CPrintCommands : public QObject {
    Q_OBJECT
public:
    using LogLine = std::function<void(const std::string&)>;
    static constexpr const char* kPdfFilter = "PDF (*.pdf)";
    static constexpr const char* kQueueRefuses = "印刷できませんでした。";
    static constexpr const char* kQueueStopped = "プリンタが停止しています。印刷は待機中です。";

    CPrintCommands(CKVZViewDoc& doc, CKVZViewView& view, QPrinter& printer, QWidget* window, LogLine log = {});

    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintPdf();

    // The range dialog on the shown measurement; on OK the range and the
    // outputs go into the document. False when cancelled.
    bool AskRange();
    // Page size and orientation of the chosen printer without borders (A4
    // portrait when there is no printer).
    QPageLayout PdfLayout() const;
    // The chosen or default printer made ready; false (message shown and
    // logged) when there is none or its queue refuses jobs. A queue that is
    // stopped takes the job and holds it: m_bQueueStopped says so.
    bool ReadyPrinter();

private:
    bool FindPrinter();
    std::string ShownKey() const;
    void Fail(const std::string& message);
    bool QueueTakesJobs();
    void SayIfHeld();

    CKVZViewDoc& m_doc;
    CKVZViewView& m_view;
    QPrinter& m_printer;
    QWidget* m_window;
    LogLine m_log;
    bool m_bQueueStopped = false;
    // The range last chosen in this run, per measurement (ShownKey).
    std::map<std::string, std::pair<CTimeEx, CTimeEx>> m_lastRanges;
};
