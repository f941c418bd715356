#pragma once
#include <QColor>
#include <string>

// The pieces of drawing state a CxDC holds: font description, pen, brush and
// text background mode. Sizes are in the context's logical units.

// A font by face name. height < 0: character (em) height; height > 0: cell
// height (ascent + descent); 0: the default size of 10 points.
struct CxLogFont {
    std::string face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0;
    int orientation = 0;
    friend bool operator==(const CxLogFont&, const CxLogFont&) = default;
};

// Dash, DashDot and DashDotDot tell lines of one colour apart.
enum class CxPenStyle { Solid, Dot, Null, Dash, DashDot, DashDotDot };

// width 0 or 1 device pixel draws the thinnest line the device has.
struct CxPen {
    CxPenStyle style = CxPenStyle::Solid;
    int width = 0;
    QColor colour = Qt::black;
    friend bool operator==(const CxPen&, const CxPen&) = default;
};

struct CxBrush {
    bool null = false;
    QColor colour = Qt::white;
    static CxBrush Solid(const QColor& colour) { return {false, colour}; }
    static CxBrush Null() { return {true, Qt::white}; }
    friend bool operator==(const CxBrush&, const CxBrush&) = default;
};

enum class CxBkMode { Transparent, Opaque };

// A small mark drawn at many centres (x, y) with the selected pen and brush:
// a circle in the box (x - half, y + half, x + half, y - half), or the
// outline of a triangle with its apex up through (x, y + half),
// (x - half, y - half), (x + half, y - half) and back to the apex (in
// LoMetric; up is down in Pixels).
enum class CxMarkShape { Circle, Triangle };

enum class CxMapMode {
    Pixels,   // one unit per pixel of the widget (a device-independent pixel:
              // one device pixel on images and pages), y downward
    LoMetric  // 0.1 mm, y upward
};

// Text formats for CxDC::DrawText (may be or-ed).
namespace CxDT {
enum : unsigned {
    Left = 0x0,
    Center = 0x1,
    Right = 0x2,
    Top = 0x0,
    VCenter = 0x4,
    Bottom = 0x8,
    SingleLine = 0x20,
    NoClip = 0x100,
    CalcRect = 0x400,
};
}
