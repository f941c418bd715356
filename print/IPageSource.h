#pragma once
#include <string>

#include "support/CxRect.h"

class CxDC;

// The pages of a print job, as whatever window has them to print: laid out
// for the paper first, then drawn one at a time, in any order and as often
// as asked (the preview draws only the page it shows). PageJob runs a source
// on a printer, into a PDF file or onto a preview image; CPageOutput adds
// the confirm, progress, printer and file dialogs of a window.
class IPageSource {
public:
    virtual ~IPageSource() = default;

    // Lays the pages out for the printable area, (0, 0, width, -height) in
    // 0.1 mm; false (message in *error) when the job cannot be printed on it.
    virtual bool PreparePages(const CxRect& printable, std::string* error) = 0;
    // The pages of the last successful PreparePages.
    virtual int PageCount() const = 0;
    // Before the first page drawn on one device: a job, or one preview image.
    virtual void BeginPages() {}
    // Page 1 .. PageCount() into the printable area; the dc maps 0.1 mm with
    // y upward (CxMapMode::LoMetric).
    virtual void DrawPage(CxDC& dc, const CxRect& printable, int page) = 0;
};
