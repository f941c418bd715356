#include "print/CPageOutput.h"

#include <QFileDialog>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <optional>

#include "print/CPrintPreview.h"
#include "print/CupsQueue.h"
#include "print/IPageSource.h"
#include "print/PageJob.h"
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

    PageJob::Hooks Hooks()
    {
        return {[this](int pages) { return Confirm(pages); },
                [this](int done, int) { return m_progress->Step(done); }};
    }

private:
    bool Confirm(int pages)
    {
        if (pages > CPageOutput::kConfirmPages &&
            !MessageBoxes::AskOkCancel(m_window, QString::fromUtf8(m_question).arg(pages)))
            return false;
        m_progress.emplace(m_window, QString::fromUtf8(CPageOutput::kProgressText), QStringLiteral("ページ"), pages);
        return true;
    }

    QWidget* m_window;
    const char* m_question;
    std::optional<CxWorkProgress> m_progress;
};

} // namespace

CPageOutput::CPageOutput(QPrinter& printer, QWidget* window, LogLine log)
    : m_printer(printer), m_window(window), m_log(std::move(log))
{
}

void CPageOutput::Log(const std::string& message) const
{
    if (!m_log)
        return;
    std::string line = message;
    std::replace(line.begin(), line.end(), '\n', ' ');  // one log line per entry
    m_log("印刷: " + line);
}

void CPageOutput::Fail(const std::string& message)
{
    Log(message);
    MessageBoxes::ShowError(m_window, QString::fromStdString(message));
}

// A printer chosen in the setup stays for the run while it exists;
// otherwise the system's default printer at the time of the job.
bool CPageOutput::FindPrinter()
{
    if (m_printer.printerName().isEmpty() || QPrinterInfo::printerInfo(m_printer.printerName()).isNull())
        m_printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    return !m_printer.printerName().isEmpty() && m_printer.isValid();
}

// The print system takes a job for any queue and only later drops it (a
// queue that refuses jobs) or holds it (a stopped queue), out of sight, so
// the queue is asked before anything is sent.
bool CPageOutput::QueueTakesJobs()
{
    const QueueReadiness readiness = ReadQueueReadiness(m_printer.printerName().toStdString());
    m_bQueueStopped = readiness.state == QueueReadiness::State::stopped;
    m_strQueueReason = readiness.reason;
    if (readiness.state != QueueReadiness::State::refusing)
        return true;
    Fail(std::string(kQueueRefuses) + "\n" + (readiness.reason.empty() ? kQueueRefusesJobs : readiness.reason));
    return false;
}

void CPageOutput::SayIfHeld()
{
    if (!m_bQueueStopped)
        return;
    const std::string message =
        std::string(kQueueStopped) + (m_strQueueReason.empty() ? "" : "\n" + m_strQueueReason);
    Log(message);
    MessageBoxes::ShowInformation(m_window, QString::fromStdString(message));
}

bool CPageOutput::ReadyPrinter()
{
    if (!FindPrinter()) {
        Fail(kNoPrinter);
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

void CPageOutput::Print(IPageSource& source, int first, int last, int copies)
{
    if (!ReadyPrinter())
        return;
    m_printer.setCopyCount(copies);
    CJobDialogs dialogs(m_window, kConfirmPrint);
    std::string error;
    const PageJob::Outcome outcome = PageJob::PrintTo(source, m_printer, dialogs.Hooks(), &error, first, last);
    m_printer.setCopyCount(1);
    if (outcome == PageJob::Outcome::Failed)
        Fail(error);
    else if (outcome == PageJob::Outcome::Done)
        SayIfHeld();
    else
        Log("中止しました。" + error);
}

// Pages are drawn only when shown. Without a printer the preview shows the
// pages of the PDF output; its 印刷... still needs a printer.
void CPageOutput::Preview(IPageSource& source)
{
    QPdfWriter withoutPrinter(QString{});
    withoutPrinter.setPageLayout(PdfLayout());
    withoutPrinter.setResolution(600);
    const QPagedPaintDevice& paper = FindPrinter() ? static_cast<QPagedPaintDevice&>(m_printer) : withoutPrinter;
    std::string error;
    if (!PageJob::Prepare(source, paper, &error)) {
        Fail(error);
        return;
    }
    const CxRect page = CxPageDC::PageRectOf(paper);
    CPrintPreview preview(
        source.PageCount(), QSizeF(page.Width(), page.Height()),
        [&source](QImage& image, int p) { PageJob::DrawPageOn(source, image, p); },
        [this, &source](int first, int last, int copies) { Print(source, first, last, copies); }, m_window);
    preview.exec();
}

QPageLayout CPageOutput::PdfLayout() const
{
    const QPageLayout chosen = m_printer.pageLayout();
    return QPageLayout(chosen.pageSize(), chosen.orientation(), QMarginsF());
}

void CPageOutput::SavePdf(IPageSource& source, const QString& fileName)
{
    CFileFolders& folders = CFileFolders::Shared();
    const QString path = QFileDialog::getSaveFileName(m_window, QString::fromUtf8(kPdfTitle),
                                                      folders.StartPath(CFileFolders::kPdf, fileName),
                                                      QString::fromUtf8(kPdfFilter));
    folders.Remember(CFileFolders::kPdf, path);
    if (path.isEmpty())
        return;
    CJobDialogs dialogs(m_window, kConfirmPdf);
    std::string error;
    if (PageJob::PrintToPdf(source, path, PdfLayout(), dialogs.Hooks(), &error) == PageJob::Outcome::Failed)
        Fail(error);
}
