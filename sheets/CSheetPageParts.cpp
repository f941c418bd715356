/*
 * Builds the text lines and draws the common parts of printed sheet pages. Here y falls towards
 * the foot of the page, so heights are subtracted, and DrawHeaderTop, DrawChannelNames and
 * DrawBands return the y at which the next part can start. Their text goes through BandText, which
 * settles the font size, and then CellText, which draws it. The remaining helpers find a font size
 * from a sample text and draw single rules.
 */
#include "sheets/CSheetPageParts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "model/Cp932.h"
#include "store/CKVZViewDoc.h"
#include "support/XGDI.h"

namespace SheetPage {

// Formats in two passes: the first only measures, the second writes into a buffer with room for
// the final zero. Measuring uses up its va_list, hence the copy. A negative size, which reports a
// formatting error, ends in an empty string.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 0) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    return std::string(buffer.data(), static_cast<size_t>(size > 0 ? size : 0));
}

// The width counts code page 932 bytes, where a kanji takes two, as it takes two columns in a
// fixed-pitch font. "電圧" counts as 4, so a width of 20 adds 16 spaces, whereas its 6 UTF-8 bytes
// would add too few. Longer text is returned uncut.
std::string PadRight(std::string_view text, int width)
{
    const std::optional<std::string> bytes = Cp932::FromUtf8(text);
    const int length = static_cast<int>(bytes ? bytes->size() : text.size());
    std::string padded(text);
    if (length < width)
        padded.append(static_cast<size_t>(width - length), ' ');
    return padded;
}

std::string CustomerLine(const CKVZViewDoc& doc)
{
    return doc.m_strCustomer + "：" + doc.m_strMeasName + "：" + FormatJpYmdHm(doc.ShownMeasure().m_tmStart);
}

std::string ChannelNameLine(const CKVZViewDoc& doc, int first)
{
    std::string line;
    for (int ch = first; ch < first + 4; ++ch) {
        if (ch > first)
            line += ' ';
        line += Format("CH%d:", ch + 1) + PadRight(doc.m_strChName[ch], 20);
    }
    return line;
}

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
        XGDI::CDrawFont select(dc, font);
        tooWide = dc.GetTextExtent(text).cx > rc.right - rc.left;
    }
    if (tooWide)
        XGDI::FitFontToRect(font, text, dc, rc);
    CellText(dc, text, rc, font, align);
}

int DrawHeaderTop(CxDC& dc, const CxRect& print, const char* title, const CKVZViewDoc& doc)
{
    const int left = print.left;
    const int right = print.right;
    int y = print.top - 20;
    BandText(dc, title, {left, y, right, y - 50}, kPGothic, 120, CxDT::Center, true);
    y -= 50;
    BandText(dc, CustomerLine(doc), {left, y, right, y - kBand}, kGothic, 105);
    y -= kBand;
    return y;
}

// The second line starts 40 below the top of the first and is 60 high.
int DrawChannelNames(CxDC& dc, const CxRect& print, int y, const CKVZViewDoc& doc)
{
    BandText(dc, ChannelNameLine(doc, 0), {print.left, y, print.right, y - kBand}, kGothic, 90);
    // For y = 1000 this line spans 960 to 900, and 900 is the y returned.
    BandText(dc, ChannelNameLine(doc, 4), {print.left, y - 40, print.right, y - 100}, kGothic, 90);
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
    // The bottom is -height because y falls down the page.
    XGDI::FitFontToRect(font, sample, dc, {0, 0, width, -height});
    return font;
}

CxLogFont ShrunkToFit(CxDC& dc, CxLogFont font, std::string_view sample, int width, int height)
{
    // Only the height can change; the face and weight of the caller's font are kept.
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
