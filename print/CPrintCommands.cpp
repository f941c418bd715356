#include "print/CPrintCommands.h"

#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <tuple>

#include "print/CGetDateTime.h"
#include "print/CupsQueue.h"
#include "print/CKVZViewView.h"
#include "print/PrintRange.h"
#include "store/CKVZViewDoc.h"
#include "support/MessageBoxes.h"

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
    m_printer.setDocName(QStringLiteral("KVZView"));
    return true;
}

void CPrintCommands::OnFilePrint()
{
    if (!AskRange() || !ReadyPrinter())
        return;
    std::string error;
    if (!m_view.PrintTo(m_printer, &error))
        Fail(error);
    else
        SayIfHeld();
}

void CPrintCommands::OnFilePrintPreview()
{
    if (!AskRange())
        return;
    // Without a printer the preview shows the pages of the PDF output.
    QPrinter withoutPrinter(QPrinter::HighResolution);
    withoutPrinter.setPageLayout(PdfLayout());
    QPrintPreviewDialog dlg(FindPrinter() ? &m_printer : &withoutPrinter, m_window);
    std::string error;
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this, &error](QPrinter* printer) {
        if (!m_view.PrintTo(*printer, &error) && m_log)
            m_log("印刷プレビュー: " + error);
    });
    dlg.exec();
}

QPageLayout CPrintCommands::PdfLayout() const
{
    if (m_printer.printerName().isEmpty() || !m_printer.isValid())
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QPageLayout chosen = m_printer.pageLayout();
    return QPageLayout(chosen.pageSize(), chosen.orientation(), QMarginsF());
}

void CPrintCommands::OnFilePrintPdf()
{
    if (!AskRange())
        return;
    const QString path = QFileDialog::getSaveFileName(m_window, QString(), QStringLiteral("KVZView.pdf"),
                                                      QString::fromUtf8(kPdfFilter));
    if (path.isEmpty())
        return;
    std::string error;
    if (!m_view.PrintToPdf(path, PdfLayout(), &error))
        Fail(error);
}
