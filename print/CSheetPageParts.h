#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/CxDC.h"

class CKVZViewDoc;

// What the printed pages share: fonts, banded texts, the date and page line,
// the top of a sheet's header block and the fitted value font.
namespace SheetPage {

inline constexpr const char* kGothic = "ＭＳ ゴシック";
inline constexpr const char* kPGothic = "ＭＳ Ｐゴシック";
inline constexpr int kBand = 45;

// Text on one line in rc (clipped to it), with a font of that face and size.
void BandText(CxDC& dc, std::string_view text, CxRect rc, const char* face, int tenthsOfPoint,
              unsigned align = CxDT::Left, bool bold = false);
// Text on one line in rc with the font given.
void CellText(CxDC& dc, std::string_view text, CxRect rc, const CxLogFont& font, unsigned align);

// Today's date and "(page/pages)" at the top right, just above the print
// rectangle, in ＭＳ ゴシック 10 pt on a transparent background; drawn first
// on a page, so nothing lies under it.
void DrawDateAndPage(CxDC& dc, const CxRect& print, int page, int pages);

// The title and the customer line that open a sheet's header block; returns
// the y below them, where the next band starts.
int DrawHeaderTop(CxDC& dc, const CxRect& print, const char* title, const CKVZViewDoc& doc);
// The two channel-name lines from y; returns the y below them.
int DrawChannelNames(CxDC& dc, const CxRect& print, int y, const CKVZViewDoc& doc);
// Each text in a band of its own across the page from y, in ＭＳ ゴシック
// 10 pt; returns the y below the last.
int DrawBands(CxDC& dc, const CxRect& print, int y, std::initializer_list<std::string> texts);

// "ＭＳ ゴシック" fitted to sample in a band width wide and height high.
CxLogFont FittedGothic(CxDC& dc, std::string_view sample, int width, int height);

// font, made smaller where needed for sample to fit width and height.
CxLogFont ShrunkToFit(CxDC& dc, CxLogFont font, std::string_view sample, int width, int height);

// A horizontal or vertical rule with the selected pen.
void HRule(CxDC& dc, int left, int right, int y);
void VRule(CxDC& dc, int x, int top, int bottom);

} // namespace SheetPage
