/*
 * Tests the XGDI drawing helpers on a CxRecordingDC, which keeps a record of each drawing call
 * with the pen, brush and clip in force, so the tests check records instead of pixels. The
 * selector objects set a pen, brush, font or colour when built and put the former one back when
 * destroyed, so the blocks in the tests decide what is in force. In the rectangles y grows
 * upwards, so a bottom lies below its top as a smaller number.
 */
#include "support/CxRecordingDC.h"
#include "support/XGDI.h"

#include <gtest/gtest.h>

namespace {

using namespace XGDI;

// Everything the selectors can change. The defaulted comparison covers each field, so a single one
// left unrestored makes two states differ.
struct DrawState {
    CxPen pen;
    CxBrush brush;
    CxLogFont font;
    QColor text;
    QColor background;
    friend bool operator==(const DrawState&, const DrawState&) = default;
};

DrawState StateOf(const CxDC& dc)
{
    return {dc.GetPen(), dc.GetBrush(), dc.GetFont(), dc.GetTextColor(), dc.GetBkColor()};
}

TEST(XGDISelectors, NestedSelectorsRestoreTheContextExactly)
{
    CxRecordingDC dc;
    // Values set by the test itself, so that a selector which went back to defaults instead of the
    // former state would be noticed.
    dc.SelectPen(CxPen{CxPenStyle::Dot, 3, Qt::green});
    dc.SetTextColor(Qt::blue);
    dc.SetBkColor(Qt::yellow);
    const DrawState before = StateOf(dc);
    {
        CDrawStrColor colours(dc, Qt::black, Qt::white);
        EXPECT_EQ(dc.GetTextColor(), QColor(Qt::black));
        EXPECT_EQ(dc.GetBkColor(), QColor(Qt::white));
        {
            CDrawPen pen(dc, Qt::black, 1, CxPenStyle::Solid);
            CDrawBrush brush(dc, CxBrush::Null());
            CDrawFont font(dc, MakeLogFont("ＭＳ Ｐゴシック", 120, dc, true));
            // Replaces the white background that colours set one level up.
            CDrawStrBkCor background(dc, Qt::red);
            dc.Rectangle({0, 0, 10, -10});
            EXPECT_EQ(dc.Records().back().pen, (CxPen{CxPenStyle::Solid, 1, Qt::black}));
            EXPECT_TRUE(dc.Records().back().brush.null);
            EXPECT_EQ(dc.GetBkColor(), QColor(Qt::red));
        }
        // The inner block gave back the white of the outer selector, not the yellow from the
        // start, while the pen is already the green one again.
        EXPECT_EQ(dc.GetBkColor(), QColor(Qt::white));
        EXPECT_EQ(dc.GetPen(), before.pen);
    }
    EXPECT_EQ(StateOf(dc), before);
}

TEST(XGDISelectors, FontFromAWindowFontKeepsItsPointSize)
{
    CxRecordingDC dc;
    QFont window;
    CreateWindowFont("ＭＳ ゴシック", nullptr, window, 90, true);
    EXPECT_EQ(window.pixelSize(), 12);  // 9 pt at 96 dpi
    QFont points(QStringLiteral("Century"), 10);
    {
        CDrawFont font(dc, points);
        EXPECT_EQ(dc.GetFont().face, "Century");
        // 10 points are 10/72 inch or about 3.53 mm, which is 35 in tenths of a millimetre. The
        // minus sign marks a character height, whereas a positive value is a cell height.
        EXPECT_EQ(dc.GetFont().height, -35);
    }
    EXPECT_EQ(dc.GetFont(), CxLogFont{});
}

TEST(XGDIFitFontToRect, TooSmallRectangleLeavesHeightOne)
{
    CxRecordingDC dc;
    CxLogFont font = MakeLogFont("ＭＳ ゴシック", 100, dc, false);
    // Nine digits cannot fit into 3 by 3 units, so the search ends at its lower bound of 1 and
    // never gives 0.
    FitFontToRect(font, "123456789", dc, {0, 0, 3, -3});
    EXPECT_EQ(font.height, 1);
}

TEST(XGDIFitFontToRect, FindsTheLargestHeightThatFits)
{
    CxRecordingDC dc;
    // Measures the text with CalcRect, which draws nothing but changes the rectangle, hence the
    // copy. The bottom fits if it is not below that of rc, so the comparison is >=.
    const auto fits = [&](const CxLogFont& font, const CxRect& rc) {
        CDrawFont select(dc, font);
        CxRect measured = rc;
        dc.DrawText("123456789", measured, CxDT::SingleLine | CxDT::CalcRect);
        return measured.right <= rc.right && measured.bottom >= rc.bottom;
    };
    // The second rectangle does not start at the origin: it is 300 wide and 60 high, and taking
    // its right and bottom edges as sizes would give too large a font.
    for (const CxRect rc : {CxRect{0, 0, 1800, -40}, CxRect{100, -200, 400, -260}, CxRect{0, 0, 5000, -900}}) {
        CxLogFont font = MakeLogFont("ＭＳ ゴシック", 100, dc, false);
        FitFontToRect(font, "123456789", dc, rc);
        EXPECT_GT(font.height, 1);
        EXPECT_TRUE(fits(font, rc)) << font.height;
        // If one unit more no longer fits, the height found is the largest.
        CxLogFont larger = font;
        larger.height += 1;
        EXPECT_FALSE(fits(larger, rc)) << font.height;
        EXPECT_EQ(font.face, "ＭＳ ゴシック");
        CDrawFont select(dc, font);
        EXPECT_NEAR(dc.GetTextExtent("123456789").cy, font.height, 1);  // a positive height is the cell height
    }
}

TEST(XGDIDrawing, RectEdgesFollowTheEdgeBits)
{
    struct Case {
        unsigned edges;
        std::vector<std::vector<CxPoint>> lines;
    };
    const CxRect rc{10, 50, 90, 20};
    // Each bit draws one line. EdgeAll stands for the four sides in the order left, right, top,
    // bottom, without the diagonal.
    const std::vector<Case> cases = {
        {EdgeLeft, {{{10, 50}, {10, 20}}}},
        {EdgeRight, {{{90, 50}, {90, 20}}}},
        {EdgeTop, {{{10, 50}, {90, 50}}}},
        {EdgeBottom, {{{10, 20}, {90, 20}}}},
        {EdgeDiagonal, {{{10, 50}, {90, 20}}}},
        {EdgeAll, {{{10, 50}, {10, 20}}, {{90, 50}, {90, 20}}, {{10, 50}, {90, 50}}, {{10, 20}, {90, 20}}}},
    };
    for (const Case& c : cases) {
        CxRecordingDC dc;
        DrawRectEdges(rc, dc, c.edges);
        // Stops the test on a wrong count, since the loop below indexes the records by the
        // expected lines.
        ASSERT_EQ(dc.Records().size(), c.lines.size()) << c.edges;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(dc.Records()[i].points, c.lines[i]) << c.edges;
    }
}

TEST(XGDIDrawing, DrawLineUsesATemporaryPenAndClipIsRecorded)
{
    CxRecordingDC dc;
    SetClipRect(dc, CxRect{0, 0, 100, -100});
    DrawLine(QColor(170, 170, 170), dc, {0, -10, 100, -10}, CxPenStyle::Dot);
    // Removes the clip, so the second line must be recorded without one. Its default pen shows
    // that DrawLine put back the pen it replaced.
    SetClipRect(dc, std::nullopt);
    dc.Line({0, 0}, {1, 1});
    const auto& records = dc.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pen, (CxPen{CxPenStyle::Dot, 1, QColor(170, 170, 170)}));
    EXPECT_EQ(records[0].clip, (CxRect{0, 0, 100, -100}));
    EXPECT_EQ(records[1].pen, CxPen{});
    EXPECT_FALSE(records[1].clip.has_value());
}

} // namespace
