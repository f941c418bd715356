#pragma once
#include <QObject>
#include <map>
#include <string>
#include <utility>

#include "model/CTimeEx.h"
#include "print/CPageOutput.h"

class CKVZViewDoc;
class CKVZViewView;
class QPrinter;
class QWidget;

// The print, print preview and PDF commands of the main window: the range
// dialog, then the pages of the print view through CPageOutput on the
// printer, in the preview or in a PDF file.
class CPrintCommands : public QObject {
    Q_OBJECT
public:
    CPrintCommands(CKVZViewDoc& doc, CKVZViewView& view, QPrinter& printer, QWidget* window,
                   CPageOutput::LogLine log = {});

    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintPdf();

    // The range dialog on the shown measurement; on OK the range and the
    // outputs go into the document. False when cancelled.
    bool AskRange();
    // The printer, preview and PDF output the commands use, for other
    // windows' pages too.
    CPageOutput& Output() { return m_output; }

private:
    std::string ShownKey() const;

    CKVZViewDoc& m_doc;
    CKVZViewView& m_view;
    QWidget* m_window;
    CPageOutput m_output;
    // The range last chosen in this run, per measurement (ShownKey).
    std::map<std::string, std::pair<CTimeEx, CTimeEx>> m_lastRanges;
};
