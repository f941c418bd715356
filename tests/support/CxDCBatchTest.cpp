// Batches, clips, state changes and device-pixel ratio of the drawing layer.
#include "support/CxPainterDC.h"
#include "support/CxRecordingDC.h"
#include "support/XGDI.h"
#include "tests/support/ImageCanvas.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// A paint engine that only counts what reaches it.
class CountingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, so calls arrive
    // here in the form in which they were made.
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::map<std::string, int> calls;  // drawing calls by kind
    int elements = 0;                  // lines, points or rectangles handed over
    int penChanges = 0;
    int fontChanges = 0;

    // QPainter does not become active on a device whose engine returns false here.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // QPainter passes state changes on when something is drawn, not when a setter is called. The
    // counters therefore move with the next drawing call after a change.
    void updateState(const QPaintEngineState& changed) override
    {
        penChanges += (changed.state() & DirtyPen) ? 1 : 0;
        fontChanges += (changed.state() & DirtyFont) ? 1 : 0;
    }
    void drawLines(const QLine*, int count) override { Count("lines", count); }
    void drawLines(const QLineF*, int count) override { Count("lines", count); }
    // The mode is ignored, so a filled polygon would be counted as a polyline too. The integer and
    // floating-point overloads share one kind, whichever of them QPainter picks.
    void drawPolygon(const QPoint*, int count, PolygonDrawMode) override { Count("polyline", count); }
    void drawPolygon(const QPointF*, int count, PolygonDrawMode) override { Count("polyline", count); }
    void drawRects(const QRect*, int count) override { Count("rects", count); }
    void drawRects(const QRectF*, int count) override { Count("rects", count); }
    void drawEllipse(const QRectF&) override { Count("ellipse", 1); }
    void drawEllipse(const QRect&) override { Count("ellipse", 1); }
    void drawPath(const QPainterPath&) override { Count("path", 1); }
    void drawTextItem(const QPointF&, const QTextItem&) override { Count("text", 1); }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { Count("pixmap", 1); }

private:
    void Count(const char* kind, int count)
    {
        ++calls[kind];
        elements += count;
    }
};

// A 600 dpi page that draws into a CountingEngine.
class CountingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    CountingEngine& Engine() { return m_engine; }

protected:
    // The values have to agree with each other: 4000 pixels at 600 dpi are 6.67 inches, or 169 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 169;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 600;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio as a fixed-point number, so the plain ratio of 1 is given
            // multiplied by Qt's own scale.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    // Mutable because paintEngine() is const but has to hand out a pointer through which the
    // engine is changed.
    mutable CountingEngine m_engine;
};

// Vertical strokes two units apart, hanging down from y -10 with lengths that run from 0 to 49 and
// start again. Stroke 0 has no length; stroke 2 goes from (14, -10) to (14, -12).
std::vector<CxSegment> Comb(int count)
{
    std::vector<CxSegment> segments;
    for (int i = 0; i < count; ++i)
        segments.push_back({{10 + 2 * i, -10}, {10 + 2 * i, -10 - i % 50}});
    return segments;
}

// Bars two units wide with a gap of one, from y -10 down to between -20 and -49. Top is greater
// than bottom because y grows upward.
std::vector<CxRect> Bars(int count)
{
    std::vector<CxRect> rects;
    for (int i = 0; i < count; ++i)
        rects.push_back({10 + 3 * i, -10, 12 + 3 * i, -20 - i % 30});
    return rects;
}

TEST(CxDCBatches, EachBatchIsOneRecordWithAllItsLogicalCoordinates)
{
    CxRecordingDC dc;
    XGDI::CDrawPen pen(dc, Qt::red, 3);
    const std::vector<CxSegment> segments = Comb(3);
    dc.Lines(segments);
    const std::vector<CxPoint> points{{0, 0}, {10, -5}, {20, 0}};
    dc.Polyline(points);
    const std::vector<CxPointF> fine{{0.5, -1.25}, {10.75, -2.5}};
    dc.PolylineF(fine);
    const std::vector<CxRect> rects = Bars(2);
    dc.FillRects(rects, CxBrush::Solid(Qt::blue));

    const auto& records = dc.Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, CxDrawRecord::Kind::Lines);
    // The segments are stored flat as pairs of from and to, so three segments give six points, and
    // the one without length keeps both of its equal points.
    EXPECT_EQ(records[0].points, (std::vector<CxPoint>{{10, -10}, {10, -10}, {12, -10}, {12, -11}, {14, -10}, {14, -12}}));
    EXPECT_EQ(records[0].pen, (CxPen{CxPenStyle::Solid, 3, Qt::red}));
    EXPECT_EQ(records[1].kind, CxDrawRecord::Kind::Polyline);
    EXPECT_EQ(records[1].points, points);
    EXPECT_EQ(records[2].kind, CxDrawRecord::Kind::PolylineF);
    EXPECT_EQ(records[2].pointsF, fine);
    EXPECT_EQ(records[3].kind, CxDrawRecord::Kind::FillRects);
    EXPECT_EQ(records[3].rects, rects);
    EXPECT_EQ(records[3].brush, CxBrush::Solid(Qt::blue));
}

TEST(CxDCBatches, EmptyBatchesAndNullBrushDrawNothing)
{
    CxRecordingDC dc;
    dc.Lines({});
    // A single point makes no line, so it counts as empty just like a batch without elements.
    dc.Polyline(std::vector<CxPoint>{{1, 1}});
    dc.PolylineF(std::vector<CxPointF>{{1, 1}});
    dc.FillRects({}, CxBrush::Solid(Qt::red));
    dc.FillRects(Bars(3), CxBrush::Null());
    EXPECT_TRUE(dc.Records().empty());
}

TEST(CxPainterDCBatches, EachBatchReachesThePaintEngineAsOneCall)
{
    CountingDevice device;
    {
        QPainter painter(&device);
        CxPainterDC dc(painter);
        dc.Lines(Comb(1000));
        std::vector<CxPoint> points;
        std::vector<CxPointF> fine;
        for (int i = 0; i < 500; ++i) {
            points.push_back({i, -(i % 7)});
            fine.push_back({i * 0.5, -(i % 7) * 0.5});
        }
        dc.Polyline(points);
        dc.PolylineF(fine);
        dc.FillRects(Bars(300), CxBrush::Solid(Qt::green));
    }
    const CountingEngine& engine = device.Engine();
    // Comparing the whole map also rules out calls of any other kind. The two polylines, one of
    // integers and one of fractions, are counted together.
    EXPECT_EQ(engine.calls, (std::map<std::string, int>{{"lines", 1}, {"polyline", 2}, {"rects", 1}}));
    // Elements count segments, points and rectangles alike, 2300 in all. The 20 segments without
    // length among the 1000 are included, so the batch is handed over unfiltered.
    EXPECT_EQ(engine.elements, 1000 + 500 + 500 + 300);
}

TEST(CxPainterDCBatches, PenAndFontReachThePainterOnlyWhenTheyChange)
{
    CountingDevice device;
    int pensAfterFirstLine = 0;
    int fontsAfterFirstText = 0;
    {
        QPainter painter(&device);
        CxPainterDC dc(painter);
        // Opaque text would paint a background under each string and mix further drawing into the
        // run that is measured here.
        dc.SetBkMode(CxBkMode::Transparent);
        XGDI::CDrawPen pen(dc, Qt::black, 0);
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont("Century", 100, dc, false));
        dc.Line({0, 0}, {100, 0});
        dc.TextOut({0, -100}, "0");
        // Read after one line and one text have been drawn, because the first pen and font reach
        // the engine only with those calls. From here on the counters must stand still.
        pensAfterFirstLine = device.Engine().penChanges;
        fontsAfterFirstText = device.Engine().fontChanges;
        for (int i = 0; i < 100; ++i) {
            dc.Line({0, -i}, {100, -i});
            CxRect cell{0, -200 - 10 * i, 300, -300 - 10 * i};
            dc.DrawText(std::to_string(i), cell, CxDT::Right | CxDT::SingleLine);
            // Lines, text and batches alternate, so setting the pen or font again at each switch
            // between them would show up in the counters.
            dc.Lines(Comb(2));
        }
        EXPECT_EQ(device.Engine().penChanges, pensAfterFirstLine);
        EXPECT_EQ(device.Engine().fontChanges, fontsAfterFirstText);
        XGDI::CDrawPen red(dc, Qt::red, 0);
        // Selecting the red pen is not counted by itself; this line carries the change to the
        // engine.
        dc.Line({0, 0}, {100, 0});
        EXPECT_EQ(device.Engine().penChanges, pensAfterFirstLine + 1);
    }
    // One text from TextOut and 100 from the loop.
    EXPECT_EQ(device.Engine().calls["text"], 101);
}

TEST(CxPainterDCBatches, BatchesPaintTheSamePixelsAsSinglePrimitives)
{
    // At 254 dpi one unit of 0.1 mm is exactly one pixel, so rounding cannot cause a difference
    // between the two images.
    ImageCanvas single(300, 200, 254.0);
    ImageCanvas batch(300, 200, 254.0);
    const std::vector<CxSegment> segments = Comb(60);
    const std::vector<CxRect> rects = Bars(40);
    {
        QPainter painter(&single.Image());
        CxPainterDC dc(painter);
        XGDI::CDrawPen pen(dc, Qt::black, 0);
        for (const CxSegment& s : segments)
            dc.Line(s.from, s.to);
        for (CxRect rc : rects) {
            // Comb and bars start at the same height. Lowered by 100 units, the bars cover -110 to
            // -149 at most while the comb ends at -59, so neither hides the other.
            rc.top -= 100;
            rc.bottom -= 100;
            dc.FillSolidRect(rc, Qt::blue);
        }
    }
    {
        QPainter painter(&batch.Image());
        CxPainterDC dc(painter);
        XGDI::CDrawPen pen(dc, Qt::black, 0);
        dc.Lines(segments);
        std::vector<CxRect> lowered = rects;
        for (CxRect& rc : lowered) {
            rc.top -= 100;
            rc.bottom -= 100;
        }
        dc.FillRects(lowered, CxBrush::Solid(Qt::blue));
    }
    EXPECT_EQ(single.Image(), batch.Image());
}

TEST(CxPainterDCBatches, FractionalPolylineKeepsItsPlaceBetweenUnitsAt600Dpi)
{
    // At 600 dpi a unit is 2.36 pixels: rows of whole units skip pixels,
    // fractional positions reach every row in between. Aliased drawing puts
    // a position from r.0 to r.99 into row r.
    std::vector<int> rows;
    for (int i = 0; i < 6; ++i) {
        ImageCanvas lineCanvas(100, 80, 600.0);
        // Six positions from 10.0 to 11.0 units below the origin, a fifth of a unit apart, which
        // is about half a pixel at 600 dpi.
        const double y = -(10.0 + 0.2 * i);
        {
            QPainter painter(&lineCanvas.Image());
            CxPainterDC dc(painter);
            dc.PolylineF(std::vector<CxPointF>{{1.0, y}, {30.0, y}});
        }
        const auto [first, last] = lineCanvas.InkRows();
        EXPECT_EQ(first, last);
        EXPECT_EQ(first, static_cast<int>(std::floor(-y * 600.0 / 254.0))) << y;
        rows.push_back(first);
    }
    // The positions in pixels are 23.62, 24.09, 24.57, 25.04, 25.51 and 25.98. Whole units alone
    // would give rows 23 and 25 and leave out 24.
    EXPECT_EQ(rows, (std::vector<int>{23, 24, 24, 25, 25, 25}));
}

TEST(CxPainterDCBatches, FractionalPolylineOnWholePixelsMatchesTheWholeUnitPolyline)
{
    // At 254 dpi whole units are whole pixels, where both must agree.
    const std::vector<CxPoint> whole{{3, -5}, {40, -60}, {80, -12}, {95, -70}};
    std::vector<CxPointF> fractional;
    for (const CxPoint& pt : whole)
        fractional.push_back({static_cast<double>(pt.x), static_cast<double>(pt.y)});
    ImageCanvas a(250, 200, 254.0);
    ImageCanvas b(250, 200, 254.0);
    {
        QPainter painter(&a.Image());
        CxPainterDC dc(painter);
        dc.Polyline(whole);
    }
    {
        QPainter painter(&b.Image());
        CxPainterDC dc(painter);
        dc.PolylineF(fractional);
    }
    EXPECT_EQ(a.Image(), b.Image());
}

TEST(CxDCClip, DeviceClipFollowsTheOriginsAfterItWasSet)
{
    CxRecordingDC dc(254.0);
    dc.SetClipRect(CxRect{100, -100, 200, -200});
    dc.SetWindowOrg(CxPoint{50, 0});
    // The clip was set in logical units, so moving the window origin by 50 shifts its device
    // position from 100 to 50. The viewport origin then adds 10 rows, while the logical rectangle
    // stays as it was set.
    EXPECT_EQ(dc.GetDeviceClipRect(), QRect(50, 100, 100, 100));
    dc.SetViewportOrg(QPoint(0, 10));
    EXPECT_EQ(dc.GetDeviceClipRect(), QRect(50, 110, 100, 100));
    EXPECT_EQ(dc.GetClipRect(), (CxRect{100, -100, 200, -200}));

    CxRecordingDC screen(96.0);
    screen.SetDeviceClipRect(QRect(11, 11, 50, 50));
    screen.SetWindowOrg(CxPoint{254, 0});  // one inch: 96 pixels to the left
    // A clip set in device pixels is tied to the drawing as well and moves with a later origin,
    // here to -85, outside the surface.
    EXPECT_EQ(screen.GetDeviceClipRect(), QRect(11 - 96, 11, 50, 50));
}

TEST(CxDCClip, ScopedClipsRestoreTheClipTheyFoundExactly)
{
    CxRecordingDC dc(96.0);  // a device clip at 96 dpi lies between units
    dc.SetDeviceClipRect(QRect(11, 11, 50, 50));
    // The whole state is kept for comparison, not just a rectangle: at 96 dpi pixel 11 lies at
    // about 29.1 units, which whole units cannot express.
    const CxClipState outer = dc.GetClipState();
    {
        XGDI::CDrawClip plot(dc, CxRect{0, 0, 100, -100});
        EXPECT_EQ(dc.GetClipRect(), (CxRect{0, 0, 100, -100}));
        {
            XGDI::CDrawDeviceClip inner(dc, QRect(5, 5, 10, 10));
            EXPECT_EQ(dc.GetDeviceClipRect(), QRect(5, 5, 10, 10));
            // No clip at all is a state of its own. It replaces the device clip around it rather
            // than being combined with it, and the line drawn here is recorded without a clip.
            XGDI::CDrawClip none(dc, std::nullopt);
            EXPECT_FALSE(dc.GetClipRect().has_value());
            dc.Line({0, 0}, {1, 1});
        }
        // The two inner guards have been undone in reverse order, which brings back the clip of
        // the plot, not the outermost one.
        EXPECT_EQ(dc.GetClipRect(), (CxRect{0, 0, 100, -100}));
    }
    EXPECT_EQ(dc.GetClipState(), outer);
    EXPECT_EQ(dc.GetDeviceClipRect(), QRect(11, 11, 50, 50));
    EXPECT_FALSE(dc.Records().at(0).clip.has_value());
}

TEST(CxDCClip, ClipOnAnImageMovesWithTheWindowOrigin)
{
    ImageCanvas canvas(300, 300, 254.0);
    {
        QPainter painter(&canvas.Image());
        CxPainterDC dc(painter);
        dc.SetDeviceClipRect(QRect(101, 101, 99, 99));
        dc.SetWindowOrg(CxPoint{50, 0});  // the drawing moves 50 pixels left
        // Larger than the clip on all sides, so the edges of the ink are the edges of the clip.
        dc.FillSolidRect({0, 0, 1000, -1000}, Qt::black);
    }
    // The clip covered columns 101 to 199 and moves by 50 pixels. The rows stay, since the origin
    // changed in x alone.
    EXPECT_EQ(canvas.InkColumns(), std::make_pair(51, 149));
    EXPECT_EQ(canvas.InkRows(), std::make_pair(101, 199));
}

TEST(CxPainterDCPixelRatio, HighDensityImagesMapToPhysicalPixels)
{
    ImageCanvas plain(400, 400, 96.0);
    ImageCanvas dense(400, 400, 96.0, 2.0);
    const auto draw = [](ImageCanvas& canvas) {
        QPainter painter(&canvas.Image());
        CxPainterDC dc(painter);
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont("ＭＳ ゴシック", 200, dc, false));
        dc.Line({0, -254}, {254, -254});  // one inch down
        CxRect cell{0, -400, 700, -1000};
        dc.DrawText("H", cell, CxDT::Left | CxDT::Top | CxDT::SingleLine);
        return dc.DevicePixelsPerUnitX();
    };
    // These two calls do the drawing as well, so they have to come before the checks of the
    // images.
    EXPECT_DOUBLE_EQ(draw(plain), 96.0 / 254.0);
    EXPECT_DOUBLE_EQ(draw(dense), 192.0 / 254.0);

    // One inch gives 96 pixels, columns 0 to 95: the pixel at the end point is not drawn.
    EXPECT_EQ(plain.InkInRow(96), 96);
    EXPECT_EQ(dense.InkInRow(192), 192);
    EXPECT_EQ(dense.InkInRow(193), 0);  // the thinnest line is one physical pixel
    const auto textRows = [](const ImageCanvas& canvas, int from) {
        int count = 0;
        for (int y = from; y < canvas.Image().height(); ++y)
            count += canvas.InkInRow(y) > 0 ? 1 : 0;
        return count;
    };
    // The line lies at row 96 and the text starts near row 151, so counting from 120 leaves the
    // line out. The dense image uses twice these rows.
    const int plainText = textRows(plain, 120);
    const int denseText = textRows(dense, 240);
    ASSERT_GT(plainText, 10);
    EXPECT_NEAR(denseText, 2 * plainText, 3);
}

TEST(CxPainterDCPixelRatio, PixelModeCountsTheWidgetsPixels)
{
    for (double ratio : {1.0, 2.0}) {
        ImageCanvas canvas(200, 100, 96.0, ratio);
        CxLogFont fromWindowFont;
        {
            QPainter painter(&canvas.Image());
            CxPainterDC dc(painter);
            dc.SetMapMode(CxMapMode::Pixels);
            EXPECT_EQ(XGDI::MakeLogFont("ＭＳ ゴシック", 90, dc, false).height, -12) << ratio;  // 9 pt at 96 dpi
            QFont window;
            XGDI::CreateWindowFont("ＭＳ ゴシック", nullptr, window, 90, false);
            XGDI::CDrawFont font(dc, window);
            // Read inside the block, while the font is still selected. It shows that a QFont
            // turned into a logical font gets the same height as one from MakeLogFont.
            fromWindowFont = dc.GetFont();
            dc.Line({0, 10}, {50, 10});
        }
        EXPECT_EQ(fromWindowFont.height, -12) << ratio;
        // Logical pixels are those of the widget: the font height stays -12 at both ratios, while
        // the ink on the image doubles, to row 20 and 100 pixels at ratio 2.
        const int row = static_cast<int>(10 * ratio);
        EXPECT_EQ(canvas.InkRows(), std::make_pair(row, row)) << ratio;
        EXPECT_EQ(canvas.InkInRow(row), static_cast<int>(50 * ratio)) << ratio;
    }
}

} // namespace
