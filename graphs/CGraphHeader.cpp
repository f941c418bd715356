/*
 * Writes the text lines above a graph's plot, each in a rectangle at a fixed distance from the
 * plot's top edge. Coordinates are 0.1 mm with y growing upward, so T + 320 lies 32 mm above the
 * plot. Font sizes are tenths of a point, and each font object lives in its own block so that it
 * is gone before the next one is made.
 */
#include "graphs/CGraphHeader.h"

#include "model/SheetTexts.h"
#include "store/CKVZViewDoc.h"
#include "support/CxDC.h"
#include "support/XGDI.h"

namespace {

constexpr const char* kGothic = "ＭＳ ゴシック";
constexpr const char* kPGothic = "ＭＳ Ｐゴシック";

} // namespace

void CGraphHeader::DrawLines(CxDC& dc, const CxRect& plot, const CKVZViewDoc& doc, const char* title)
{
    const auto [L, T, R, B] = plot;
    const CMeasure& measure = doc.ShownMeasure();
    constexpr unsigned kLine = CxDT::Left | CxDT::VCenter | CxDT::SingleLine;
    {
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kPGothic, 120, dc, true));
        CxRect rc{L, T + 320, R, T + 120};
        dc.DrawText(title, rc, CxDT::Center | CxDT::Top | CxDT::SingleLine);
    }
    {
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 105, dc, false));
        CxRect rcNames{L, T + 270, R, T + 210};
        // The rectangles overlap slightly, but the text is centred vertically: the four lines sit
        // at 240, 190, 140 and 100 above the plot.
        dc.DrawText(CustomerLine(doc.m_strCustomer, doc.m_strMeasName, measure.m_tmStart), rcNames, kLine);
        CxRect rcSettings{L, T + 220, R, T + 160};
        dc.DrawText(IntervalSettingsLine(measure.m_intervals), rcSettings, kLine);
    }
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont(kGothic, 90, dc, false));
    CxRect rcFirst{L, T + 170, R, T + 110};
    dc.DrawText(ChannelNamesLine(doc.m_strChName, measure.m_bChUse, 0, ChannelLineStyle::Printed), rcFirst, kLine);
    CxRect rcSecond{L, T + 130, R, T + 70};
    dc.DrawText(ChannelNamesLine(doc.m_strChName, measure.m_bChUse, 4, ChannelLineStyle::Printed), rcSecond, kLine);
}

CxLogFont CGraphHeader::LegendFont(CxDC& dc, bool paper)
{
    return XGDI::MakeLogFont(kGothic, paper ? 125 : 105, dc, false);
}
