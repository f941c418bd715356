/*
 * Turns the print, preview and PDF commands into output jobs; each one runs the range dialog first
 * and stops there when it is cancelled. The range and the outputs travel to the job through the
 * document, and the range is also kept as the proposal for the next dialog on the same
 * measurement.
 */
#include "print/CPrintCommands.h"

#include <QString>
#include <tuple>

#include "print/CGetDateTime.h"
#include "print/CKVZViewView.h"
#include "print/PrintRange.h"
#include "store/CKVZViewDoc.h"

CPrintCommands::CPrintCommands(CKVZViewDoc& doc, CKVZViewView& view, QPrinter& printer, QWidget* window,
                               CPageOutput::LogLine log)
    : QObject(window), m_doc(doc), m_view(view), m_window(window), m_output(printer, window, std::move(log))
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
    // Bit n of the targets is box n: 5 (binary 0101) ticks boxes 0 and 2, the two graphs.
    for (int n = 0; n < 4; ++n)
        dlg.m_bTargets[n] = (m_doc.m_nPrintTargets >> n) & 1;
    // A cancelled dialog leaves the document and the remembered range as they were.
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

void CPrintCommands::OnFilePrint()
{
    if (AskRange())
        m_output.Print(m_view);
}

void CPrintCommands::OnFilePrintPreview()
{
    if (AskRange())
        m_output.Preview(m_view);
}

void CPrintCommands::OnFilePrintPdf()
{
    if (AskRange())
        m_output.SavePdf(m_view, QStringLiteral("KVZView.pdf"));
}
