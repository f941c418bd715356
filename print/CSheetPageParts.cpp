/*
 * Draws the pieces the printed sheets share, in 0.1 mm units with y growing upward, so going down
 * the page subtracts from y and a rectangle's bottom is smaller than its top. The header functions
 * take or compute a starting y and return the y where the next piece begins, so callers chain
 * them. Their text goes through BandText, which settles the font size and leaves the drawing to
 * CellText.
 */
#include "print/CSheetPageParts.h"

#include <algorithm>

#include "model/CTimeEx.h"
#include "model/SheetTexts.h"
#include "model/TextFormat.h"
#include "store/CKVZViewDoc.h"
#include "support/XGDI.h"

namespace SheetPage {

void CellText(CxDC& dc, std::string_view text, CxRect rc, const CxLogFont& font, unsigned align)
{
    XGDI::CDrawFont select(dc, font);
    dc.DrawText(text, rc, align | CxDT::VCenter | CxDT::SingleLine);
}

// A line longer than its band (long names, narrow paper) is set smaller
// rather than cut off.
void BandText(CxDC& dc, std::string_view text, CxRect rc, const char* face, int tenthsOfPoint, unsigned align,
              bool bold)
{
    CxLogFont font = XGDI::MakeLogFont(face, tenthsOfPoint, dc, bold);
    bool tooWide = false;
    {
        // Measuring needs the font selected; the selection ends with this scope, before the font
        // may be changed and CellText selects it again.
        XGDI::CDrawFont select(dc, font);
        tooWide = dc.GetTextExtent(text).cx > rc.right - rc.left;
    }
    if (tooWide)
        XGDI::FitFontToRect(font, text, dc, rc);
    CellText(dc, text, rc, font, align);
}

void DrawDateAndPage(CxDC& dc, const CxRect& print, int page, int pages)
{
    const std::string line = FormatText("%s (%d/%d)", CTimeEx().Format("%Y/%m/%d").c_str(), page, pages);
    CxRect rc = print;
    // Starts 2 mm below the top of print, level with the title in DrawHeaderTop; the title is
    // centred and this line right-aligned.
    rc.top -= 20;
    XGDI::CDrawBkMode transparent(dc, CxBkMode::Transparent);
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 100, dc, false));
    dc.DrawText(line, rc, CxDT::Right | CxDT::Top | CxDT::SingleLine);
}

int DrawHeaderTop(CxDC& dc, const CxRect& print, const char* title, const CKVZViewDoc& doc)
{
    const int left = print.left;
    const int right = print.right;
    int y = print.top - 20;
    // With print.top 0 the title spans -20 to -70, the customer line -70 to -115, and -115 is
    // returned.
    BandText(dc, title, {left, y, right, y - 50}, kPGothic, 120, CxDT::Center, true);
    y -= 50;
    BandText(dc, CustomerLine(doc.m_strCustomer, doc.m_strMeasName, doc.ShownMeasure().m_tmStart),
             {left, y, right, y - kBand}, kGothic, 105);
    y -= kBand;
    return y;
}

// The second line starts 40 below the top of the first and is 60 high.
int DrawChannelNames(CxDC& dc, const CxRect& print, int y, const CKVZViewDoc& doc)
{
    const auto line = [&doc](int first) {
        return ChannelNamesLine(doc.m_strChName, doc.ShownMeasure().m_bChUse, first, ChannelLineStyle::Printed);
    };
    BandText(dc, line(0), {print.left, y, print.right, y - kBand}, kGothic, 90);
    // From y = -115 the first line takes -115 to -160 and this one -155 to -215, where the next
    // band starts.
    BandText(dc, line(4), {print.left, y - 40, print.right, y - 100}, kGothic, 90);
    return y - 100;
}

int DrawBands(CxDC& dc, const CxRect& print, int y, std::initializer_list<std::string> texts)
{
    for (const std::string& text : texts) {
        BandText(dc, text, {print.left, y, print.right, y - kBand}, kGothic, 100);
        y -= kBand;
    }
    return y;
}

CxLogFont FittedGothic(CxDC& dc, std::string_view sample, int width, int height)
{
    CxLogFont font = XGDI::MakeLogFont(kGothic, 100, dc, false);
    // The height is negated because the rectangle hangs down from 0.
    XGDI::FitFontToRect(font, sample, dc, {0, 0, width, -height});
    return font;
}

CxLogFont ShrunkToFit(CxDC& dc, CxLogFont font, std::string_view sample, int width, int height)
{
    // Takes only the height from the fitted font and keeps the smaller one: a 40 high font fitted
    // at 32 becomes 32, but fitted at 55 it stays 40.
    font.height = std::min(font.height, FittedGothic(dc, sample, width, height).height);
    return font;
}

void HRule(CxDC& dc, int left, int right, int y)
{
    dc.Line({left, y}, {right, y});
}

void VRule(CxDC& dc, int x, int top, int bottom)
{
    dc.Line({x, top}, {x, bottom});
}

} // namespace SheetPage
