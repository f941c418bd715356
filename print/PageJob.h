#pragma once
#include <functional>
#include <string>

class IPageSource;
class QImage;
class QPageLayout;
class QPagedPaintDevice;
class QPaintDevice;
class QPrinter;
class QString;

// Runs the pages of a source on a device: planned for the device's
// printable area, confirmed, then drawn page by page with progress. The
// device is opened only for a job that prints, so a refused job never
// sends a blank sheet.
namespace PageJob {

inline constexpr const char* kPrintFailed = "印刷できませんでした。";
// A cancelled printer job whose printer could not take back its pages.
inline constexpr const char* kPagesKeptOnCancel = "中止までに描いたページは印刷されます。";
inline constexpr const char* kNoPages = "印刷するページがありません。";

// How a job ended: all its pages produced, cancelled (by the progress or
// before the first page), or failed (message in *error).
enum class Outcome { Done, Cancelled, Failed };

// What the caller of a job takes part in: confirm sees the page count
// before the device is opened (false: nothing is sent or written);
// progress follows each page (false cancels the job there).
struct Hooks {
    std::function<bool(int pages)> confirm;
    std::function<bool(int done, int total)> progress;
};

// The source laid out for a device's printable area, the device left
// unopened; false (message in *error) when it refuses or has no page.
bool Prepare(IPageSource& source, const QPaintDevice& device, std::string* error);

// Pages first .. last (0: to the end) of the source on the device.
Outcome PrintPages(IPageSource& source, QPagedPaintDevice& device, const Hooks& hooks, std::string* error,
                   int first = 1, int last = 0);
// On a printer, copies times as set on it; a cancelled or failed job leaves
// nothing queued where the print system takes whole documents. Elsewhere a
// cancelled job is aborted before its document ends; where the printer
// cannot take back the pages already drawn, they are printed and *error
// holds kPagesKeptOnCancel.
Outcome PrintTo(IPageSource& source, QPrinter& printer, const Hooks& hooks, std::string* error, int first = 1,
                int last = 0);
// Into a PDF file of that page layout, written whole or not at all.
Outcome PrintToPdf(IPageSource& source, const QString& path, const QPageLayout& layout, const Hooks& hooks,
                   std::string* error);
// Page p of the prepared source on an image as large as the paper (a
// preview page), at the image's resolution.
void DrawPageOn(IPageSource& source, QImage& image, int page);

} // namespace PageJob
