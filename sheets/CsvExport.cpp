/*
 * Covers the two user-facing steps of a CSV export: asking for a file and encoding, then running
 * the caller's write under a progress box. The filter picked in the dialog decides the encoding.
 * The write itself is passed in as a function, so the same steps serve different tables.
 */
#include "sheets/CsvExport.h"

#include <QFileDialog>
#include <QFileInfo>

#include "support/CFileFolders.h"
#include "support/CxWorkProgress.h"
#include "support/MessageBoxes.h"

namespace CsvExport {

QString AskPath(QWidget* parent, const QString& proposed, CsvEncoding& encoding)
{
    const QString cp932 = QString::fromUtf8(kFilterCp932);
    // Preselects Shift_JIS; the dialog overwrites this with the user's choice, which is then
    // compared with the same text.
    QString filter = cp932;
    CFileFolders& folders = CFileFolders::Shared();
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("CSVファイルに出力"),
                                                      folders.StartPath(CFileFolders::kCsv, proposed),
                                                      cp932 + QStringLiteral(";;") + QString::fromUtf8(kFilterUtf8),
                                                      &filter);
    folders.Remember(CFileFolders::kCsv, path);
    // On cancel the caller's encoding stays untouched.
    if (path.isEmpty())
        return path;
    encoding = filter == cp932 ? CsvEncoding::cp932 : CsvEncoding::utf8;
    // "data" becomes "data.csv", while "data.txt" stays as typed.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".csv") : path;
}

// A million rows take seconds: the window keeps repainting, and 中止 leaves
// no file behind (an old one as it was).
bool Run(QWidget* parent, int records, const Write& write)
{
    CxWorkProgress progress(parent, QString::fromUtf8(kProgressText), QStringLiteral("件"), records);
    std::string message;
    // The total is ignored here because the box was given it at construction; a false from Step
    // makes the write end as cancelled.
    const CsvOutcome outcome = write(message, [&progress](int done, int) { return progress.Step(done); });
    if (outcome == CsvOutcome::written)
        return true;
    if (outcome != CsvOutcome::cancelled)
        MessageBoxes::ShowError(parent, QString::fromStdString(message));
    return false;
}

} // namespace CsvExport
