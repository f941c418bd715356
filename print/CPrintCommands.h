#pragma once
#include <QObject>
#include <functional>
#include <string>

class CKVZViewDoc;
class CKVZViewView;
class QPageLayout;
class QPrinter;
class QWidget;

// The print, print preview and PDF commands: the range dialog, then the same
// pages of the print view on the printer, in the preview or in a PDF file.
// The printer is the one chosen with the printer setup, or the system's
// default printer. Every job counts its pages first, asks before more than
// kConfirmPages are sent or written, and shows its progress with a way to
// cancel it.
class CPrintCommands : public QObject {
    Q_OBJECT
public:
    using LogLine = std::function<void(const std::string&)>;
    static constexpr const char* kPdfFilter = "PDF (*.pdf)";
    static constexpr const char* kPdfTitle = "PDFに出力";
    static constexpr const char* kProgressText = "印刷中...";
    static constexpr const char* kConfirmPrint = "%1 ページを印刷します。よろしいですか？";
    static constexpr const char* kConfirmPdf = "%1 ページを出力します。よろしいですか？";
    static constexpr int kConfirmPages = 100;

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
    // logged) when there is none.
    bool ReadyPrinter();
    // Pages first .. last (0: to the end) of the job on the printer, copies
    // times; messages shown and logged.
    void PrintPages(int first, int last, int copies);

private:
    bool FindPrinter();
    void Fail(const std::string& message);

    CKVZViewDoc& m_doc;
    CKVZViewView& m_view;
    QPrinter& m_printer;
    QWidget* m_window;
    LogLine m_log;
};
