/*
 * Draws a page of the interval sheet from the top down, in coordinates where y falls toward the
 * bottom, so each block subtracts its height. Draw hands the y reached by one block to the next:
 * header block, table header, value rows, then outage lines. CIntvalColumns supplies the column
 * edges for captions, cells and rules alike, which keeps them aligned. The maximum and the line
 * height are taken in the constructor, so the document's print range and settings must be in place
 * before an object is made.
 */
#include "print/CIntvalSheetPage.h"

#include "model/SheetTexts.h"
#include "model/TextFormat.h"
#include "model/ValueText.h"
#include "print/CSheetPageParts.h"
#include "store/CKVZViewDoc.h"
#include "support/XGDI.h"

using namespace SheetPage;

namespace {

constexpr int kHeaderBand = 50;
constexpr const char* kSubCaptions[3] = {"現在", "最小", "最大"};

} // namespace

CIntvalColumns::CIntvalColumns(const CxRect& print)
    : left(print.left), right(print.right)
{
    const int width = right - left;
    // Whole hundreds are taken first, so a width of 1950 gives 19 * 19 = 361 for the date. The
    // groups get 1589 * 0.25 = 397, the sub-columns 132 and the outage cells 158. What rounding
    // loses falls to the last sub-column and the last group, which end at the next edge. The nine
    // outage cells after the date end at 361 + 1422 = 1783, short of the right edge.
    const int dateWidth = width / 100 * 19;
    dateRight = left + dateWidth;
    groupWidth = static_cast<int>((width - dateWidth) * 0.25);
    subWidth = groupWidth / 3;
    outageWidth = static_cast<int>(groupWidth / 2.5);
}

// The maximum of each enabled channel over the value rows of the print
// range; times start invalid, so a channel without such a row prints
// "Invalid DateTime".
CIntvalSheetPage::CIntvalSheetPage(const CKVZViewDoc& doc) : m_doc(doc), m_nLineHeight(doc.m_nLineHeight)
{
    const CMeasure& measure = doc.ShownMeasure();
    const CRowSpan span = IntervalRowsInRange(measure.m_intervals, doc.m_tmPrintFrom, doc.m_tmPrintTo);
    m_max = RunningMaximum(measure, span.first, span.last, CTimeEx::Invalid());
}

void CIntvalSheetPage::Draw(CxDC& dc, const CxRect& print, const CPrintPage& page) const
{
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    const CIntvalColumns columns(print);
    const int tableTop = DrawHeaderBlock(dc, print);
    int y = DrawTableHeader(dc, columns, tableTop, page.chOffset);
    const CRowFonts fonts = RowFonts(dc, columns);
    // After the loop y is the lower edge of the last row, where DrawGridLines puts the closing
    // rule. On a page without value rows it is still the bottom of the table header.
    for (int r = page.rowBegin; r < page.rowEnd; ++r, y -= m_nLineHeight)
        DrawRow(dc, columns, y, r, page.chOffset, fonts);
    DrawGridLines(dc, columns, tableTop, y);
    // Line numbers count through the whole outage list, not the page, so a page with lineBegin 5
    // starts with outage row 3.
    for (int line = page.lineBegin; line < page.lineEnd; ++line, y -= m_nLineHeight)
        DrawOutageLine(dc, columns, y, line, fonts);
}

// The value font fills a row less 1 mm; on a narrow page a date in it would
// overflow its column, so dates shrink to fit the date column there.
CIntvalSheetPage::CRowFonts CIntvalSheetPage::RowFonts(CxDC& dc, const CIntvalColumns& columns) const
{
    const int width = columns.right - columns.left;
    // Only the width is compared, because the line height is fixed for the object's life. Another
    // width replaces the stored pair.
    if (m_fonts && m_fonts->first == width)
        return m_fonts->second;
    const int height = m_nLineHeight - 10;
    const CxLogFont value = FittedGothic(dc, "123456789", width, height);
    // The sample has the 19 characters of the stamp printed by DrawRow and DrawOutageLine. A
    // longer date format there needs a longer sample here.
    m_fonts.emplace(width, CRowFonts{value, ShrunkToFit(dc, value, "9999/99/99 99:99:99",
                                                         columns.dateRight - columns.left - 10, height)});
    return m_fonts->second;
}

int CIntvalSheetPage::DrawHeaderBlock(CxDC& dc, const CxRect& print) const
{
    const CMeasure& measure = m_doc.ShownMeasure();
    // DrawHeaderTop runs as an argument, so the title part is drawn before this band and its
    // result is the band's top.
    int y = DrawBands(dc, print, DrawHeaderTop(dc, print, "インターバルデータ", m_doc),
                      {IntervalSettingsLine(measure.m_intervals)});
    y = DrawChannelNames(dc, print, y, m_doc);
    return DrawBands(dc, print, y,
                     {"最大値（mA）", MaximumLine(measure, m_max, 0), MaximumLine(measure, m_max, 4),
                      "インターバルデータ（mA）"});
}

// Two bands: "日時" over both, the channel of each group over its three
// sub-columns, then 現在 / 最小 / 最大.
int CIntvalSheetPage::DrawTableHeader(CxDC& dc, const CIntvalColumns& columns, int top, int chOffset) const
{
    // y falls down the page: a top of 2000 puts the middle rule at 1950 and the bottom at 1900.
    const int middle = top - kHeaderBand;
    const int bottom = middle - kHeaderBand;
    HRule(dc, columns.left, columns.right, top);
    HRule(dc, columns.dateRight, columns.right, middle);
    BandText(dc, "日時", {columns.left, top, columns.dateRight, bottom}, kGothic, 100, CxDT::Center);
    const CMeasure& measure = m_doc.ShownMeasure();
    for (int group = 0; group < 4; ++group) {
        // With chOffset 4, group 1 asks for used channel 5, counted from 0. A negative answer
        // means there is none: the group gets no channel caption but keeps its sub-captions.
        const int ch = measure.GetUsedChannel(group + chOffset);
        if (ch >= 0)
            BandText(dc, FormatText("CH%d", ch + 1), {columns.GroupLeft(group), top, columns.GroupRight(group), middle},
                     kGothic, 100, CxDT::Center);
        for (int sub = 0; sub < 3; ++sub)
            BandText(dc, kSubCaptions[sub], {columns.SubLeft(group, sub), middle, columns.SubRight(group, sub), bottom},
                     kPGothic, 80, CxDT::Center);
    }
    // The caller uses this as the top of the first value row.
    return bottom;
}

void CIntvalSheetPage::DrawRow(CxDC& dc, const CIntvalColumns& columns, int top, int row, int chOffset,
                               const CRowFonts& fonts) const
{
    const CMeasure& measure = m_doc.ShownMeasure();
    const CInterval& interval = measure.m_intervals.GetAt(row);
    const int bottom = top - m_nLineHeight;
    // A row draws only its upper rule. The next row or DrawGridLines draws the lower one, so no
    // rule is drawn twice.
    HRule(dc, columns.left, columns.right, top);
    CellText(dc, interval.m_tm.Format("%Y/%m/%d %H:%M:%S"), {columns.left, top, columns.dateRight, bottom},
             fonts.date, CxDT::Center);
    for (int group = 0; group < 4; ++group) {
        const int ch = measure.GetUsedChannel(group + chOffset);
        // A group without a channel leaves its cells blank, while the grid still runs through it.
        if (ch < 0)
            continue;
        for (int sub = 0; sub < 3; ++sub)
            CellText(dc, IntervalCellText(interval, ch, sub),
                     {columns.SubLeft(group, sub), top, columns.SubRight(group, sub) - 5, bottom}, fonts.value,
                     CxDT::Right);
    }
}

// Group edges run from the table top, the inner sub-column edges from the
// second header band; all end at the rule under the last row.
void CIntvalSheetPage::DrawGridLines(CxDC& dc, const CIntvalColumns& columns, int tableTop, int bottom) const
{
    HRule(dc, columns.left, columns.right, bottom);
    const int subTop = tableTop - kHeaderBand;
    VRule(dc, columns.left, tableTop, bottom);
    for (int group = 0; group < 4; ++group) {
        // The left edge of group 0 is also the right edge of the date column. The third sub-column
        // ends where the next group begins, so only two inner edges are needed per group.
        VRule(dc, columns.GroupLeft(group), tableTop, bottom);
        VRule(dc, columns.SubRight(group, 0), subTop, bottom);
        VRule(dc, columns.SubRight(group, 1), subTop, bottom);
    }
    VRule(dc, columns.right, tableTop, bottom);
}

// Line 0 the title, line 1 the column header, line k the outage row k - 2;
// every cell of the header and data lines is outlined.
void CIntvalSheetPage::DrawOutageLine(CxDC& dc, const CIntvalColumns& columns, int top, int line,
                                      const CRowFonts& fonts) const
{
    const int bottom = top - m_nLineHeight;
    if (line == 0) {
        HRule(dc, columns.left, columns.right, top);
        HRule(dc, columns.left, columns.right, bottom);
        BandText(dc, "停電時データ（mA）", {columns.left, top, columns.right, bottom}, kGothic, 100);
        return;
    }
    const CMeasure& measure = m_doc.ShownMeasure();
    // Cells are date, status and eight channels, so used channel n lands in texts[2 + n]. The text
    // of an unused channel stays empty, but its cell is still outlined.
    std::string texts[10];
    if (line == 1) {
        texts[0] = "日時";
        texts[1] = "状態";
        for (int n = 0; n < 8; ++n) {
            const int ch = measure.GetUsedChannel(n);
            if (ch >= 0)
                texts[2 + n] = FormatText("CH%d", ch + 1);
        }
    } else {
        const CInterval& row = measure.m_outages.GetAt(line - 2);
        texts[0] = row.m_tm.Format("%Y/%m/%d %H:%M:%S");
        // Every kind other than kindOutage is printed as a recovery.
        texts[1] = row.m_nKind == CInterval::kindOutage ? "停電" : "復電";
        for (int n = 0; n < 8; ++n) {
            const int ch = measure.GetUsedChannel(n);
            if (ch >= 0)
                texts[2 + n] = ValueText(row.m_dCur[ch]);
        }
    }
    for (int cell = 0; cell < 10; ++cell) {
        const CxRect rc{columns.OutageCellLeft(cell), top, columns.OutageCellRight(cell), bottom};
        XGDI::DrawRectEdges(rc, dc, XGDI::EdgeAll);
        // Only cell 0 has the width of the date column, for which the date font was fitted.
        CellText(dc, texts[cell], rc, cell == 0 ? fonts.date : fonts.value, CxDT::Center);
    }
}
