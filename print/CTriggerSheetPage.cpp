/*
 * Draws one page of the trigger table from top to bottom: header block, column captions, the
 * groups of the page's rows, and the grid. Each step returns the y at its lower edge, which is the
 * next step's top. CTriggerColumns turns the print rectangle into column edges that captions,
 * cells and rules all use, so they line up. The vertical rules come last, because the table's
 * bottom is known only after the last group.
 */
#include "print/CTriggerSheetPage.h"

#include "model/SheetTexts.h"
#include "model/TextFormat.h"
#include "model/ValueText.h"
#include "print/CSheetPageParts.h"
#include "store/CKVZViewDoc.h"
#include "support/XGDI.h"

using namespace SheetPage;

CTriggerColumns::CTriggerColumns(const CxRect& print) : left(print.left), right(print.right)
{
    const int width = right - left;
    // width / 100 is an integer division, so a width of 1900 gives 19 * 11.5 = 218 after
    // truncation, and 142 for the label column.
    timeWidth = static_cast<int>(width / 100 * 11.5);
    labelWidth = static_cast<int>(width / 100 * 7.5);
    // The eight channels share what is left: (1900 - 142 - 436) / 8 = 165. The remainder of 2 goes
    // to the last column, whose right edge is taken from right instead of being computed.
    channelWidth = (width - labelWidth - 2 * timeWidth) / 8;
}

int CTriggerColumns::Left(int column) const
{
    if (column <= 2)
        return left + column * timeWidth;
    // With left 0 and width 1900, column 3 starts at 436 + 142 = 578 and column 10 at 578 + 7 *
    // 165 = 1733.
    return left + 2 * timeWidth + labelWidth + (column - 3) * channelWidth;
}

CTriggerSheetPage::CTriggerSheetPage(const CKVZViewDoc& doc) : m_doc(doc), m_nLineHeight(doc.m_nLineHeight) {}

std::string CTriggerSheetPage::SettingLine(int first) const
{
    const CMeasure& measure = m_doc.ShownMeasure();
    return TriggerSettingsLine(measure.m_bChUse, measure.m_grpStd.m_dSetting, first, ChannelLineStyle::Printed);
}

void CTriggerSheetPage::Draw(CxDC& dc, const CxRect& print, const CPrintPage& page) const
{
    XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
    XGDI::CDrawPen pen(dc, Qt::black, 1);
    const CTriggerColumns columns(print);
    const int tableTop = DrawHeaderBlock(dc, print);
    int y = DrawTableHeader(dc, columns, tableTop);
    const CGroupFonts fonts = GroupFonts(dc, columns);
    const CTriggerGrps& groups = m_doc.ShownMeasure().m_grpStd;
    for (int g = page.rowBegin; g < page.rowEnd; ++g) {
        const CTriggerGrp& group = groups.GetAt(g);
        // A group outside the print period leaves y alone, so the next one closes up without a
        // gap.
        if (CPrintPlan::GroupInRange(group, m_doc.m_tmPrintFrom, m_doc.m_tmPrintTo))
            y = DrawGroup(dc, columns, y, group, fonts);
    }
    DrawGridLines(dc, columns, tableTop, y);
}

// The value font fills a row; the labels shrink where their column is narrower.
CTriggerSheetPage::CGroupFonts CTriggerSheetPage::GroupFonts(CxDC& dc, const CTriggerColumns& columns) const
{
    const int width = columns.right - columns.left;
    // Width alone is the key, as the line height is fixed at construction. A different width fits
    // the fonts again and replaces the stored set.
    if (m_fonts && m_fonts->first == width)
        return m_fonts->second;
    const int height = m_nLineHeight - 10;
    const CxLogFont value = FittedGothic(dc, "123456789", width, height);
    // The time sample has 11 characters where the times drawn with this font have 8, which leaves
    // room at the sides of a channel column.
    m_fonts.emplace(width, CGroupFonts{value, ShrunkToFit(dc, value, "検出時間", columns.labelWidth - 10, height),
                                       FittedGothic(dc, "9999/99/99-", columns.channelWidth, height)});
    return m_fonts->second;
}

int CTriggerSheetPage::DrawHeaderBlock(CxDC& dc, const CxRect& print) const
{
    const int y = DrawChannelNames(dc, print, DrawHeaderTop(dc, print, "トリガーデータ", m_doc), m_doc);
    return DrawBands(dc, print, y, {"設定値（mA）", SettingLine(0), SettingLine(4), "トリガーデータ（mA）"});
}

int CTriggerSheetPage::DrawTableHeader(CxDC& dc, const CTriggerColumns& columns, int top) const
{
    const int bottom = top - m_nLineHeight;
    HRule(dc, columns.left, columns.right, top);
    const char* captions[3] = {"検出時間", "検出OFF時間", "/"};
    for (int column = 0; column < 3; ++column)
        BandText(dc, captions[column], {columns.Left(column), top, columns.Right(column), bottom}, kGothic, 100,
                 CxDT::Center);
    const CMeasure& measure = m_doc.ShownMeasure();
    for (int n = 0; n < 8; ++n) {
        // Column 3 + n shows the n-th used channel, not channel n: if GetUsedChannel(0) returns 1,
        // the first channel column is headed CH2. A negative result leaves the caption blank.
        const int ch = measure.GetUsedChannel(n);
        if (ch >= 0)
            BandText(dc, FormatText("CH%d", ch + 1), {columns.Left(3 + n), top, columns.Right(3 + n), bottom}, kGothic,
                     100, CxDT::Center);
    }
    return bottom;
}

// Line 0 the detection (dates, 検出値, "* " before a detecting channel),
// line 1 the recovery (times, 最大値), line 2 of a merged group each
// channel's own detection time.
int CTriggerSheetPage::DrawGroup(CxDC& dc, const CTriggerColumns& columns, int top, const CTriggerGrp& group,
                                 const CGroupFonts& fonts) const
{
    const CxLogFont& font = fonts.value;
    const CMeasure& measure = m_doc.ShownMeasure();
    const int l = m_nLineHeight;
    const auto cell = [&](int column, int line) {
        return CxRect{columns.Left(column), top - line * l, columns.Right(column), top - (line + 1) * l};
    };
    const auto valueCell = [&](int column, int line) {
        CxRect rc = cell(column, line);
        // Keeps right-aligned values 0.5 mm off the vertical rule.
        rc.right -= 5;
        return rc;
    };
    HRule(dc, columns.left, columns.right, top);
    // Starts at the label column, so date and time in the first two columns stay undivided.
    HRule(dc, columns.Left(2), columns.right, top - l);
    CellText(dc, group.m_tmOccur.Format("%Y/%m/%d"), cell(0, 0), font, CxDT::Center);
    CellText(dc, group.m_tmRecover.Format("%Y/%m/%d"), cell(1, 0), font, CxDT::Center);
    CellText(dc, "検出値", cell(2, 0), fonts.label, CxDT::Center);
    if (group.m_bMerged != 1)
        CellText(dc, group.m_tmOccur.Format("%H:%M:%S"), cell(0, 1), font, CxDT::Center);
    CellText(dc, group.m_tmRecover.Format("%H:%M:%S"), cell(1, 1), font, CxDT::Center);
    CellText(dc, "最大値", cell(2, 1), fonts.label, CxDT::Center);
    for (int n = 0; n < 8; ++n) {
        const int ch = measure.GetUsedChannel(n);
        if (ch < 0)
            break;
        // Values are indexed by channel number ch, while the cell position follows n.
        const std::string occur = ValueText(group.m_dOccur[ch]);
        CellText(dc, IsDetecting(group, ch) ? "* " + occur : occur, valueCell(3 + n, 0), font, CxDT::Right);
        CellText(dc, ValueText(group.m_dRecover[ch]), valueCell(3 + n, 1), font, CxDT::Right);
    }
    if (group.m_bMerged != 1)
        return top - 2 * l;
    // Starts at column 1, so the detection column stays open over all three lines of a merged
    // group.
    HRule(dc, columns.Left(1), columns.right, top - 2 * l);
    CellText(dc, "検出時間", cell(2, 2), fonts.label, CxDT::Center);
    for (int n = 0; n < 8; ++n) {
        const int ch = measure.GetUsedChannel(n);
        // A channel without a valid time of its own gets an empty cell.
        if (ch >= 0 && group.m_tmOccurCh[ch].IsValid())
            CellText(dc, group.m_tmOccurCh[ch].Format("%H:%M:%S"), cell(3 + n, 2), fonts.time, CxDT::Center);
    }
    return top - 3 * l;
}

void CTriggerSheetPage::DrawGridLines(CxDC& dc, const CTriggerColumns& columns, int tableTop, int bottom) const
{
    // Closes the last group, since DrawGroup rules only its top edge and inner lines.
    HRule(dc, columns.left, columns.right, bottom);
    VRule(dc, columns.left, tableTop, bottom);
    // Columns 0 to 9 give the inner edges, including those of unused channel columns; the outer
    // right edge follows separately.
    for (int column = 0; column < 10; ++column)
        VRule(dc, columns.Right(column), tableTop, bottom);
    VRule(dc, columns.right, tableTop, bottom);
}
