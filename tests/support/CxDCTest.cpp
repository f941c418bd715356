/*
 * Checks the drawing layer from its coordinate mapping up to finished pixels. CxRecordingDC lists
 * what was drawn together with its pen, brush, font and clip, so coordinates and state can be
 * compared without rendering. CxPainterDC draws through a QPainter, and its tests look for ink on
 * an image or for a written PDF. Pens, fonts and colours are set by scoped objects that have to
 * live until the drawing is done. Unless pixel mode is set, a unit is 0.1 mm and y grows upward.
 */
#include "support/CxFontSubstitutes.h"
#include "support/CxPainterDC.h"
#include "support/CxRecordingDC.h"
#include "support/XGDI.h"
#include "tests/support/ImageCanvas.h"

#include <QFontInfo>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CxDCMapping, LoMetricMapsTenthsOfMillimetreWithYUpward)
{
    CxRecordingDC dc(254.0);
    EXPECT_EQ(dc.LPtoDP(CxPoint{100, -250}), QPoint(100, 250));
    EXPECT_EQ(dc.DPtoLP(QPoint(30, 40)), (CxPoint{30, -40}));

    CxRecordingDC screen(96.0);
    EXPECT_EQ(screen.LPtoDP(CxPoint{254, -254}), QPoint(96, 96));
    // 48 pixels are half an inch, or 127 units. Right and bottom of a CxRect are exclusive, so 96
    // pixels of width give 254 and not one less.
    const CxRect client = screen.DPtoLP(QRect(0, 0, 96, 48));
    EXPECT_EQ(client, (CxRect{0, 0, 254, -127}));  // top 0, bottom negative
}

TEST(CxDCMapping, PixelModeIsIdentityWithOrigins)
{
    CxRecordingDC dc(96.0);
    dc.SetMapMode(CxMapMode::Pixels);
    dc.SetViewportOrg(QPoint(10, 20));
    dc.SetWindowOrg(CxPoint{5, 5});
    // The window origin is subtracted and the viewport origin added: 5 - 5 + 10 and 5 - 5 + 20.
    // Unlike in the metric mode, y keeps its sign.
    EXPECT_EQ(dc.LPtoDP(CxPoint{5, 5}), QPoint(10, 20));
    EXPECT_EQ(dc.LPtoDP(CxRect{5, 5, 15, 25}), QRect(10, 20, 10, 20));
}

TEST(CxRecordingDC, ListsPrimitivesWithTheirState)
{
    CxRecordingDC dc;
    {
        XGDI::CDrawPen pen(dc, QColor(170, 170, 170), 1, CxPenStyle::Dot);
        dc.Line({10, -20}, {110, -20});
    }
    {
        XGDI::CDrawBrush brush(dc, CxBrush::Solid(Qt::red));
        dc.Ellipse({0, 7, 14, -7});
    }
    dc.Polyline({{0, 10}, {-10, -10}, {10, -10}, {0, 10}});
    dc.FillSolidRect({130, 60, 170, 10}, Qt::blue);

    const auto& records = dc.Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, CxDrawRecord::Kind::Line);
    EXPECT_EQ(records[0].points, (std::vector<CxPoint>{{10, -20}, {110, -20}}));
    EXPECT_EQ(records[0].pen, (CxPen{CxPenStyle::Dot, 1, QColor(170, 170, 170)}));
    EXPECT_EQ(records[1].kind, CxDrawRecord::Kind::Ellipse);
    EXPECT_EQ(records[1].brush, CxBrush::Solid(Qt::red));
    EXPECT_EQ(records[2].points.size(), 4u);
    // The dotted pen ended with its scope, so the polyline drawn after it is back to the solid
    // one.
    EXPECT_EQ(records[2].pen.style, CxPenStyle::Solid);
    EXPECT_EQ(records[3].kind, CxDrawRecord::Kind::FillRect);
    EXPECT_EQ(records[3].rect, (CxRect{130, 60, 170, 10}));
    EXPECT_EQ(records[3].brush.colour, QColor(Qt::blue));
}

TEST(CxRecordingDC, TextOutAndAlignedTextLandWhereAsked)
{
    CxRecordingDC dc;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont("ＭＳ ゴシック", 105, dc, false));
    const int L = 200;
    const int T = -400;
    dc.TextOut({L + 30, T + 57}, "CH1:");
    const auto labels = dc.FindText("CH1:");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].textBox.left, L + 30);
    EXPECT_EQ(labels[0].textBox.top, T + 57);
    // Text extends downward from its top, which means towards smaller y.
    EXPECT_LT(labels[0].textBox.bottom, labels[0].textBox.top);
    EXPECT_EQ(labels[0].font.face, "ＭＳ ゴシック");
    EXPECT_EQ(labels[0].font.height, -37);  // 10.5 pt in 0.1 mm

    const CxRect cell{0, 0, 400, -100};
    struct Case {
        unsigned format;
        const char* text;
    };
    for (const Case& c : {Case{CxDT::Left, "L"}, Case{CxDT::Center, "C"}, Case{CxDT::Right, "R"}}) {
        // A fresh copy for each call, because DrawText can change the rectangle it is given.
        CxRect rc = cell;
        dc.DrawText(c.text, rc, c.format | CxDT::VCenter | CxDT::SingleLine);
    }
    const CxRect left = dc.FindText("L").at(0).textBox;
    // FindText has to match the whole string: "CH1:" was recorded earlier and would come first if
    // a part were enough.
    const CxRect centre = dc.FindText("C").at(0).textBox;
    const CxRect right = dc.FindText("R").at(0).textBox;
    EXPECT_EQ(left.left, 0);
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 200, 1);
    EXPECT_EQ(right.right, 400);
    EXPECT_NEAR((left.top + left.bottom) / 2.0, -50, 1);
    // DrawText clips to its cell and records that, while TextOut has no rectangle to clip to.
    EXPECT_EQ(dc.FindText("C").at(0).textClip, cell);
    EXPECT_FALSE(labels[0].textClip.has_value());
}

TEST(CxRecordingDC, CalcRectMeasuresWithoutDrawing)
{
    CxRecordingDC dc;
    XGDI::CDrawFont font(dc, XGDI::MakeLogFont("Century", 100, dc, false));
    // Starts with no width and no height, so the size found afterwards comes from the measurement
    // alone.
    CxRect rc{100, -100, 100, -100};
    const int height = dc.DrawText("123", rc, CxDT::SingleLine | CxDT::CalcRect);
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.top, -100);
    EXPECT_GT(rc.right, 100);
    // The returned height is positive, but the bottom lies below the top and so is the smaller
    // number.
    EXPECT_EQ(rc.bottom, -100 - height);
    EXPECT_EQ(dc.GetTextExtent("123").cx, rc.right - rc.left);
}

TEST(CxFonts, WindowsFaceNamesResolveToDebianFonts)
{
    RegisterFontSubstitutes();
    // QFontInfo gives the family that was really chosen; QFont itself would just repeat the name
    // asked for.
    const auto family = [](const char* face) { return QFontInfo(QFont(QString::fromUtf8(face))).family().toStdString(); };
    // Under a Japanese locale font configuration reports the families by
    // their Japanese names ("IPAゴシック"), so compare with what the Debian
    // fonts' own names resolve to.
    EXPECT_EQ(family("ＭＳ ゴシック"), family("IPAGothic"));
    EXPECT_EQ(family("ＭＳ Ｐゴシック"), family("IPAPGothic"));
    // Guards the comparisons above: if neither font were installed, both names could resolve to
    // the same default and the checks would still pass.
    EXPECT_NE(family("IPAGothic"), family("IPAPGothic"));
    EXPECT_EQ(family("Century").substr(0, 4), "C059");  // one foundry or another
}

// Both tables give every face the program asks for a fallback; the Windows
// one names fonts that come with Windows or Office first and the other
// table's Debian font last.
TEST(CxFonts, EachPlatformHasFallbacksForEveryFace)
{
    const auto& windows = FontSubstitutes(CxFontPlatform::windows);
    const auto& other = FontSubstitutes(CxFontPlatform::other);
    // The loop walks both tables with one index, so they must have the same length and list the
    // faces in the same order.
    ASSERT_EQ(windows.size(), other.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_STREQ(windows[i].face, other[i].face);
        ASSERT_FALSE(other[i].fallbacks.empty());
        ASSERT_GE(windows[i].fallbacks.size(), 3u) << windows[i].face;
        EXPECT_STREQ(windows[i].fallbacks.back(), other[i].fallbacks.front()) << windows[i].face;
        // Leaves out the last entry, which is the one shared with the other table. The names
        // before it, at least two, must not be among those fonts.
        for (size_t f = 0; f + 1 < windows[i].fallbacks.size(); ++f) {
            const std::string name = windows[i].fallbacks[f];
            EXPECT_FALSE(name.starts_with("IPA") || name == "C059") << name;
        }
    }
}

TEST(CxFonts, PointSizeIsTheSameOnScreenAndPaper)
{
    CxRecordingDC screen(96.0);
    CxRecordingDC paper(600.0);
    const CxLogFont onScreen = XGDI::MakeLogFont("Century", 100, screen, false);
    const CxLogFont onPaper = XGDI::MakeLogFont("Century", 100, paper, true);
    // 10 pt is 10 / 72 of an inch, or 35.28 units, rounded to 35. The height is in units of
    // length, so the resolution does not enter into it.
    EXPECT_EQ(onScreen.height, -35);
    EXPECT_EQ(onPaper.height, -35);
    EXPECT_EQ(onScreen.weight, 400);
    EXPECT_EQ(onPaper.weight, 700);
    // 35 units convert back to 9.92 pt. Rounding to 13 whole pixels at 96 dpi would give 9.75 and
    // miss the tolerance.
    EXPECT_NEAR(screen.DeviceFont(onScreen).pointSizeF(), 10.0, 0.1);
    EXPECT_NEAR(paper.DeviceFont(onPaper).pointSizeF(), 10.0, 0.1);
}

TEST(CxPainterDC, LineAtLogicalYLandsOnThePixelRow)
{
    for (double dpi : {254.0, 96.0}) {
        ImageCanvas canvas(200, 200, dpi);
        {
            QPainter painter(&canvas.Image());
            CxPainterDC dc(painter);
            dc.Line({0, -254}, {254, -254});
        }
        const int row = static_cast<int>(std::lround(dpi * 254 / 254.0));
        // One inch down is row 96 at 96 dpi, but row 254 at 254 dpi. That is below the 200 rows of
        // the canvas, so there InkRows must report -1 for no ink.
        if (row < 200) {
            EXPECT_EQ(canvas.InkRows(), std::make_pair(row, row)) << "dpi " << dpi;
        } else {
            EXPECT_EQ(canvas.InkRows().first, -1);
        }
    }
    ImageCanvas canvas(200, 200, 254.0);
    {
        QPainter painter(&canvas.Image());
        CxPainterDC dc(painter);
        dc.Line({0, -50}, {100, -50});
        dc.Line({0, -120}, {100, -120});
    }
    EXPECT_EQ(canvas.InkRows(), std::make_pair(50, 120));
    EXPECT_EQ(canvas.InkInRow(50), canvas.InkInRow(120));
}

TEST(CxPainterDC, TextIsUprightAndCentredInItsRectangle)
{
    ImageCanvas canvas(200, 200, 254.0);
    {
        QPainter painter(&canvas.Image());
        CxPainterDC dc(painter);
        CxLogFont font = XGDI::MakeLogFont("ＭＳ ゴシック", 200, dc, false);
        XGDI::CDrawFont select(dc, font);
        CxRect rc{0, -40, 200, -160};
        dc.DrawText("A", rc, CxDT::Center | CxDT::VCenter | CxDT::SingleLine);
    }
    const auto [top, bottom] = canvas.InkRows();
    // A blank canvas reports -1, which has to be ruled out before the rows are used.
    ASSERT_GE(top, 0);
    // Inside the rectangle, about its middle.
    EXPECT_GT(top, 40);
    EXPECT_LT(bottom, 160);
    // The tolerance is wide because it is the line of text that is centred, and the ink of an "A"
    // does not fill the line's height evenly.
    EXPECT_NEAR((top + bottom) / 2.0, 100, 15);
    // An upright "A" is narrow at its apex and wide at its feet.
    EXPECT_LT(canvas.InkInRow(top + 2), canvas.InkInRow(bottom - 2));
}

TEST(CxPainterDC, PixelModeDrawsWithYDownward)
{
    ImageCanvas canvas(120, 40, 96.0);
    {
        QPainter painter(&canvas.Image());
        CxPainterDC dc(painter);
        dc.SetMapMode(CxMapMode::Pixels);
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont("ＭＳ ゴシック", 90, dc, false));
        EXPECT_EQ(dc.GetFont().height, -12);  // 9 pt at 96 dpi
        CxRect cell{10, 0, 110, 30};
        dc.DrawText("最小値", cell, CxDT::Left | CxDT::Bottom | CxDT::SingleLine);
    }
    const auto [top, bottom] = canvas.InkRows();
    EXPECT_GE(top, 14);  // the text sits at the bottom of the cell
    EXPECT_LT(bottom, 30);
}

TEST(CxPainterDC, OpaqueTextPaintsItsBackgroundAndClipLimitsDrawing)
{
    ImageCanvas canvas(200, 200, 254.0);
    {
        QPainter painter(&canvas.Image());
        CxPainterDC dc(painter);
        // White would not show on an empty canvas, so the ground is painted black first.
        dc.FillSolidRect({0, 0, 200, -200}, Qt::black);
        XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont("Century", 100, dc, false));
        // Dots leave ink near the baseline only, so pixel (12, 12), close to the upper left corner
        // of the text, shows pure background.
        dc.TextOut({10, -10}, "....");
        XGDI::SetClipRect(dc, CxRect{100, -100, 200, -200});
        // The line crosses the whole width, but the clip starts at column 100: pixel 50 stays
        // black and pixel 150 turns white.
        XGDI::DrawLine(Qt::white, dc, {0, -150, 199, -150});
        XGDI::SetClipRect(dc, std::nullopt);
    }
    const QImage& image = canvas.Image();
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));  // text cell is white
    EXPECT_EQ(image.pixel(50, 150), qRgb(0, 0, 0));       // clipped away
    EXPECT_EQ(image.pixel(150, 150), qRgb(255, 255, 255));
}

TEST(CxPainterDC, DeviceClipSitsOnePixelInsideTheFrameAtAnyResolution)
{
    for (double dpi : {96.0, 254.0, 600.0}) {
        ImageCanvas canvas(300, 300, dpi);
        {
            QPainter painter(&canvas.Image());
            CxPainterDC dc(painter);
            const CxRect plot{100, -100, 250, -250};
            QRect device = dc.LPtoDP(plot);
            // setLeft and setTop move one edge and leave the opposite one in place, so the clip
            // shrinks by a pixel instead of shifting. The step is taken in device pixels because a
            // unit is 0.38 of a pixel at 96 dpi and 2.36 pixels at 600.
            device.setLeft(device.left() + 1);
            device.setTop(device.top() + 1);
            dc.SetDeviceClipRect(device);
            dc.FillSolidRect({0, 0, 1000, -1000}, Qt::black);
        }
        // 100 units are pixel 38 at 96 dpi, 100 at 254 and 236 at 600, so the first ink must be in
        // row 39, 101 and 237.
        const int edge = static_cast<int>(std::lround(100 * dpi / 254));  // frame's left and top pixel
        EXPECT_EQ(canvas.InkRows().first, edge + 1) << dpi;
        EXPECT_EQ(canvas.Image().pixel(edge, edge + 5), qRgb(255, 255, 255)) << dpi;
        EXPECT_EQ(canvas.Image().pixel(edge + 1, edge + 5), qRgb(0, 0, 0)) << dpi;
    }
}

TEST(CxPainterDC, DrawsOnAPdfPageAtThePageResolution)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        // The painter has to end before the file is complete. Leaving the block destroys the DC,
        // the painter and the writer in that order, and the size is read afterwards.
        QPainter painter(&writer);
        CxPainterDC dc(painter);
        EXPECT_DOUBLE_EQ(dc.DpiY(), 600.0);
        XGDI::CDrawStrColor colours(dc, Qt::black, Qt::white);
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont("ＭＳ Ｐゴシック", 120, dc, true));
        CxRect title{160, -20, 1800, -70};
        dc.DrawText("インターバルデータ", title, CxDT::Center | CxDT::VCenter | CxDT::SingleLine);
        XGDI::DrawRectEdges({160, -100, 1800, -150}, dc, XGDI::EdgeAll);
    }
    // QFileInfo reports 0 for a file that does not exist, so this also fails if nothing was
    // written.
    EXPECT_GT(QFileInfo(path).size(), 500);
}

} // namespace
