#include "print/CPrintCommands.h"

#include <QFileDialog>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <optional>
#include <tuple>

#include "print/CGetDateTime.h"
#include "print/CKVZViewView.h"
#include "print/CPrintPreview.h"
#include "print/CupsQueue.h"
#include "print/PrintRange.h"
#include "store/CKVZViewDoc.h"
#include "support/CFileFolders.h"
#include "support/CxPageDC.h"
#include "support/CxWorkProgress.h"
#include "support/MessageBoxes.h"

namespace {

// The hooks of a job run from a window: the question above kConfirmPages
// pages, then the progress box with its 中止 button.
class CJobDialogs {
public:
    CJobDialogs(QWidget* window, const char* question) : m_window(window), m_question(question) {}

    CKVZViewView::JobHooks Hooks()
    {
        return {[this](int pages) { return Confirm(pages); },
                [this](int done, int) { return m_progress->Step(done); }};
    }

private:
    bool Confirm(int pages)
    {
        if (pages > CPrintCommands::kConfirmPages &&
            !MessageBoxes::AskOkCancel(m_window, QString::fromUtf8(m_question).arg(pages)))
            return false;
        m_progress.emplace(m_window, QString::fromUtf8(CPrintCommands::kProgressText), QStringLiteral("ページ"),
                           pages);
        return true;
    }

    QWidget* m_window;
    const char* m_question;
    std::optional<CxWorkProgress> m_progress;
};

} // namespace

CPrintCommands::CPrintCommands(CKVZViewDoc& doc, CKVZViewView& view, QPrinter& printer, QWidget* window,
                               LogLine log)
    : QObject(window), m_doc(doc), m_view(view), m_printer(printer), m_window(window), m_log(std::move(log))
{
}

// A measurement is the same one when customer, measurement name and start are.
std::string CPrintCommands::ShownKey() const
{
    return m_doc.m_strCustomer + '\n' + m_doc.m_strMeasName + '\n' + m_doc.ShownMeasure().m_tmStart.GetText();
}

bool CPrintCommands::AskRange()
{
    CGetDateTime dlg(m_window);
    PrintRange::Available(m_doc.ShownMeasure(), dlg.m_tmStart, dlg.m_tmEnd);
    if (const auto last = m_lastRanges.find(ShownKey()); last != m_lastRanges.end())
        std::tie(dlg.m_tmOpenFrom, dlg.m_tmOpenTo) = last->second;
    for (int n = 0; n < 4; ++n)
        dlg.m_bTargets[n] = (m_doc.m_nPrintTargets >> n) & 1;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    m_lastRanges[ShownKey()] = {dlg.m_tmStart, dlg.m_tmEnd};
    m_doc.m_tmPrintFrom = dlg.m_tmStart;
    m_doc.m_tmPrintTo = dlg.m_tmEnd;
    m_doc.m_nPrintTargets = 0;
    for (int n = 0; n < 4; ++n)
        m_doc.m_nPrintTargets |= dlg.m_bTargets[n] ? 1 << n : 0;
    return true;
}

void CPrintCommands::Fail(const std::string& message)
{
    if (m_log) {
        std::string line = message;
        std::replace(line.begin(), line.end(), '\n', ' ');  // one log line per entry
        m_log("印刷: " + line);
    }
    MessageBoxes::ShowError(m_window, QString::fromStdString(message));
}

// A printer chosen in the setup stays for the run while it exists;
// otherwise the system's default printer at the time of the job.
bool CPrintCommands::FindPrinter()
{
    if (m_printer.printerName().isEmpty() || QPrinterInfo::printerInfo(m_printer.printerName()).isNull())
        m_printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    return !m_printer.printerName().isEmpty() && m_printer.isValid();
}

// The print system takes a job for any queue and only later drops it (a
// queue that refuses jobs) or holds it (a stopped queue), out of sight, so
// the queue is asked before anything is sent.
bool CPrintCommands::QueueTakesJobs()
{
    const QueueReadiness readiness = ReadQueueReadiness(m_printer.printerName().toStdString());
    m_bQueueStopped = readiness.state == QueueReadiness::State::stopped;
    if (readiness.state != QueueReadiness::State::refusing)
        return true;
    Fail(std::string(kQueueRefuses) + (readiness.reason.empty() ? "" : "\n" + readiness.reason));
    return false;
}

void CPrintCommands::SayIfHeld()
{
    if (!m_bQueueStopped)
        return;
    if (m_log)
        m_log(std::string("印刷: ") + kQueueStopped);
    MessageBoxes::ShowInformation(m_window, QString::fromUtf8(kQueueStopped));
}

bool CPrintCommands::ReadyPrinter()
{
    if (!FindPrinter()) {
        Fail(CKVZViewView::kNoPrinter);
        return false;
    }
    if (!QueueTakesJobs())
        return false;
    m_printer.setOutputFormat(QPrinter::NativeFormat);
    m_printer.setPrintRange(QPrinter::AllPages);
    m_printer.setCopyCount(1);
    m_printer.setDocName(QStringLiteral("KVZView"));
    return true;
}

void CPrintCommands::PrintPages(int first, int last, int copies)
{
    if (!ReadyPrinter())
        return;
    m_printer.setCopyCount(copies);
    CJobDialogs dialogs(m_window, kConfirmPrint);
    std::string error;
    const CKVZViewView::Outcome outcome = m_view.PrintTo(m_printer, dialogs.Hooks(), &error, first, last);
    m_printer.setCopyCount(1);
    if (outcome == CKVZViewView::Outcome::Failed)
        Fail(error);
    else if (outcome == CKVZViewView::Outcome::Done)
        SayIfHeld();
    else if (m_log)
        m_log("印刷: 中止しました。");
}

void CPrintCommands::OnFilePrint()
{
    if (AskRange())
        PrintPages(1, 0, 1);
}

// Pages are drawn only when shown. Without a printer the preview shows the
// pages of the PDF output; its 印刷... still needs a printer.
void CPrintCommands::OnFilePrintPreview()
{
    if (!AskRange())
        return;
    QPdfWriter withoutPrinter(QString{});
    withoutPrinter.setPageLayout(PdfLayout());
    withoutPrinter.setResolution(600);
    const QPagedPaintDevice& paper = FindPrinter() ? static_cast<QPagedPaintDevice&>(m_printer) : withoutPrinter;
    std::string error;
    if (!m_view.Prepare(paper, &error)) {
        Fail(error);
        return;
    }
    const CxRect page = CxPageDC::PageRectOf(paper);
    CPrintPreview preview(
        m_view.GetMaxPage(), QSizeF(page.Width(), page.Height()),
        [this](QImage& image, int p) { m_view.DrawPageOn(image, p); },
        [this](int first, int last, int copies) { PrintPages(first, last, copies); }, m_window);
    preview.exec();
}

QPageLayout CPrintCommands::PdfLayout() const
{
    if (m_printer.printerName().isEmpty() || !m_printer.isValid())
        return QPageLayout(m_printer.pageLayout().pageSize(), m_printer.pageLayout().orientation(), QMarginsF());
    const QPageLayout chosen = m_printer.pageLayout();
    return QPageLayout(chosen.pageSize(), chosen.orientation(), QMarginsF());
}

void CPrintCommands::OnFilePrintPdf()
{
    if (!AskRange())
        return;
    CFileFolders& folders = CFileFolders::Shared();
    const QString path = QFileDialog::getSaveFileName(m_window, QString::fromUtf8(kPdfTitle),
                                                      folders.StartPath(CFileFolders::kPdf, QStringLiteral("KVZView.pdf")),
                                                      QString::fromUtf8(kPdfFilter));
    folders.Remember(CFileFolders::kPdf, path);
    if (path.isEmpty())
        return;
    CJobDialogs dialogs(m_window, kConfirmPdf);
    std::string error;
    if (m_view.PrintToPdf(path, PdfLayout(), dialogs.Hooks(), &error) == CKVZViewView::Outcome::Failed)
        Fail(error);
}
