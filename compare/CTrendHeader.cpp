/*
 * Draws the title, the place, the channel names and the legend above the trend, working downwards
 * by subtracting from y. Draw fixes the upper lines and passes the remaining position to
 * DrawLegend, which wraps its entries into as many rows as they need. The height is therefore not
 * constant, and the caller has to place the plot below the returned bottom.
 */
#include "compare/CTrendHeader.h"

#include <string>

#include "compare/CTrendData.h"
#include "compare/CTrendPlot.h"
#include "model/SheetTexts.h"
#include "model/TextFormat.h"
#include "print/CSheetPageParts.h"
#include "settings/ColorRef.h"
#include "store/CStoreData.h"
#include "support/XGDI.h"

CTrendHeader::CTrendHeader(const CTrendData& data, const std::vector<int>& channels, const CStoreData& store)
    : m_data(data), m_channels(channels), m_store(store)
{
}

int CTrendHeader::Draw(CxDC& dc, const CxRect& area, int legendLeft, int legendRight, bool paper) const
{
    using namespace SheetPage;
    const auto [L, T, R, B] = area;
    int y = T - 20;
    BandText(dc, kTitle, {L, y, R, y - 50}, kPGothic, 120, CxDT::Center, true);
    y -= 50;
    std::string place = m_data.Customer() + "：" + m_data.Name();
    if (!m_data.Days().empty())
        place += FormatText("：%s 〜 %s（%d 件）", m_data.Days().front().m_tmDay.Format("%Y/%m/%d").c_str(),
                            m_data.Days().back().m_tmDay.Format("%Y/%m/%d").c_str(),
                            static_cast<int>(m_data.Recordings().size()));
    BandText(dc, place, {L, y, R, y - kBand}, kGothic, 105);
    y -= kBand;
    int32_t mask[8] = {};
    // Turns channel numbers into flags by position: channels 1 and 3 set mask[0] and mask[2]. A
    // number outside 1-8 would write past the array.
    for (int ch : m_channels)
        mask[ch - 1] = 1;
    const CTrendData::Names& names = m_data.ChannelNames();
    BandText(dc, ChannelNamesLine(names, mask, 0, ChannelLineStyle::Printed), {L, y, R, y - kBand}, kGothic, 90);
    // The second line of names starts 40 below the first, and the two together take 100.
    BandText(dc, ChannelNamesLine(names, mask, 4, ChannelLineStyle::Printed), {L, y - 40, R, y - 100}, kGothic, 90);
    y -= 100;
    // The rectangle has no height on purpose: DrawLegend uses its top and its two sides and finds
    // the bottom itself.
    return DrawLegend(dc, {legendLeft, y, legendRight, y}, paper);
}

// Each channel's line over its band, then the note, left to right; what
// does not fit on a row starts the next one, the note at its row's right
// end. Returns the bottom of the last row.
int CTrendHeader::DrawLegend(CxDC& dc, const CxRect& row, bool paper) const
{
    constexpr int kSwatch = 80;
    constexpr int kGap = 10;
    constexpr int kSpacing = 60;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(SheetPage::kGothic, paper ? 100 : 90, dc, false));
    int x = row.left;
    int y = row.top;
    const auto startRowUnlessFits = [&](int width) {
        // The first test keeps an entry wider than the whole row where it is, at the row's start,
        // instead of leaving an empty row above it.
        if (x > row.left && x + width > row.right) {
            x = row.left;
            y -= kLegendHeight;
        }
    };
    for (int ch : m_channels) {
        const std::string text = FormatText("CH%d", ch);
        const int width = kSwatch + kGap + dc.GetTextExtent(text).cx;
        startRowUnlessFits(width);
        const int mid = y - kLegendHeight / 2;
        const QColor colour = ColorFromRef(m_store.m_crLine[ch - 1]);
        // The band reaches 12 above and below the middle; it is filled first so that the line
        // drawn next lies on top of it.
        dc.FillSolidRect({x, mid + 12, x + kSwatch, mid - 12}, CTrendPlot::BandColour(colour));
        {
            XGDI::CDrawPen pen(dc, colour, paper ? 5 : 0);
            dc.Line({x, mid}, {x + kSwatch, mid});
        }
        CxRect label{x + kSwatch + kGap, y, x + width, y - kLegendHeight};
        dc.DrawText(text, label, CxDT::Left | CxDT::VCenter | CxDT::SingleLine);
        x += width + kSpacing;
    }
    // The note wraps like a label, but its rectangle runs to the row's right side, where the text
    // is aligned.
    startRowUnlessFits(dc.GetTextExtent(kLegendNote).cx);
    CxRect note{x, y, row.right, y - kLegendHeight};
    dc.DrawText(kLegendNote, note, CxDT::Right | CxDT::VCenter | CxDT::SingleLine);
    return y - kLegendHeight;
}
