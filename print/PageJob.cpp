#include "print/PageJob.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>

#include "print/CupsQueue.h"
#include "print/IPageSource.h"
#include "support/CxPageDC.h"
#include "support/CxSaveFile.h"
#include "support/CxPainterDC.h"

namespace PageJob {

bool Prepare(IPageSource& source, const QPaintDevice& device, std::string* error)
{
    if (!source.PreparePages(CxPageDC::PageRectOf(device), error))
        return false;
    if (source.PageCount() >= 1)
        return true;
    if (error)
        *error = kNoPages;
    return false;
}

namespace {

// The plan comes first: a refused job never opens the device, so no blank
// sheet leaves the printer. A cancelled job calls takeBack while its
// document is still open: ending it would hand the pages to the printer.
Outcome RunPages(IPageSource& source, QPagedPaintDevice& device, const Hooks& hooks, std::string* error, int first,
                 int last, const std::function<void()>& takeBack)
{
    if (!Prepare(source, device, error))
        return Outcome::Failed;
    const int maxPage = source.PageCount();
    const int firstPage = std::clamp(first, 1, maxPage);
    const int lastPage = last < 1 ? maxPage : std::clamp(last, firstPage, maxPage);
    const int total = lastPage - firstPage + 1;
    if (hooks.confirm && !hooks.confirm(total))
        return Outcome::Cancelled;
    CxPageDC pages(device);
    if (!pages.IsOpen()) {
        *error = kPrintFailed;
        return Outcome::Failed;
    }
    source.BeginPages();
    bool ok = true;
    bool cancelled = false;
    for (int p = firstPage; ok && !cancelled && p <= lastPage; ++p) {
        if (p > firstPage)
            ok = pages.NewPage();
        if (ok)
            source.DrawPage(pages.Dc(), pages.PageRect(), p);
        cancelled = hooks.progress && !hooks.progress(p - firstPage + 1, total);
    }
    if (cancelled) {
        if (takeBack)
            takeBack();
        return Outcome::Cancelled;
    }
    ok = pages.End() && ok;
    if (!ok) {
        *error = kPrintFailed;
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// The job is drawn into a temporary PDF at the printer's page layout and
// resolution and handed to the queue only once it is whole: a cancelled or
// failed job leaves nothing queued (the printer's own engine cannot take
// back the pages it has drawn, and sends them when the painter ends).
Outcome SpoolToQueue(IPageSource& source, QPrinter& printer, const Hooks& hooks, std::string* error, int first,
                     int last)
{
    const QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("kvzview-XXXXXX")));
    if (!folder.isValid()) {
        *error = std::string(kPrintFailed) + "\n" + folder.errorString().toStdString();
        return Outcome::Failed;
    }
    const QString path = folder.filePath(QStringLiteral("job.pdf"));
    Outcome outcome = Outcome::Failed;
    {
        QPdfWriter writer(path);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        writer.setCreator(QStringLiteral("KVZView"));
        writer.setTitle(printer.docName());
        outcome = PrintPages(source, writer, hooks, error, first, last);
    }
    if (outcome != Outcome::Done)
        return outcome;
    std::string reason;
    if (!SubmitPdf(printer.printerName().toStdString(), path.toStdString(), printer.docName().toStdString(),
                   printer.copyCount(), printer.pageLayout().pageSize().key().toStdString(), &reason)) {
        *error = std::string(kPrintFailed) + (reason.empty() ? "" : "\n" + reason);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace

Outcome PrintPages(IPageSource& source, QPagedPaintDevice& device, const Hooks& hooks, std::string* error, int first,
                   int last)
{
    return RunPages(source, device, hooks, error, first, last, {});
}

// Without whole documents the printer's engine is asked to take back the
// pages of a cancelled job. Qt's Windows engine cannot (its abort() does
// nothing): the pages drawn before the cancel are printed, and *error says so.
Outcome PrintTo(IPageSource& source, QPrinter& printer, const Hooks& hooks, std::string* error, int first, int last)
{
    if (SubmitsDocuments())
        return SpoolToQueue(source, printer, hooks, error, first, last);
    bool takenBack = true;
    const Outcome outcome =
        RunPages(source, printer, hooks, error, first, last, [&] { takenBack = printer.abort(); });
    if (outcome == Outcome::Cancelled && !takenBack)
        *error = kPagesKeptOnCancel;
    return outcome;
}

// The pages go to a temporary file beside the target, which replaces the
// target only once it is complete.
Outcome PrintToPdf(IPageSource& source, const QString& path, const QPageLayout& layout, const Hooks& hooks,
                   std::string* error)
{
    CxSaveFile file(path);
    QPdfWriter writer(&file);
    writer.setPageLayout(layout);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("KVZView"));
    Hooks opening = hooks;
    opening.confirm = [&](int pages) {
        if (hooks.confirm && !hooks.confirm(pages))
            return false;
        if (file.open(QIODevice::WriteOnly))
            return true;
        *error = file.errorString().toStdString();
        return false;
    };
    const Outcome outcome = PrintPages(source, writer, opening, error);
    if (outcome != Outcome::Done) {
        file.cancelWriting();
        return !error->empty() && outcome == Outcome::Cancelled ? Outcome::Failed : outcome;
    }
    if (!file.commit()) {
        *error = file.errorString().toStdString();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void DrawPageOn(IPageSource& source, QImage& image, int page)
{
    QPainter painter(&image);
    CxPainterDC dc(painter);
    dc.SetMapMode(CxMapMode::LoMetric);
    source.BeginPages();
    source.DrawPage(dc, dc.DPtoLP(QRect(QPoint(0, 0), image.size())), page);
}

} // namespace PageJob
