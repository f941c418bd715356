/*
 * Scoped drawing state and font helpers for a CxDC. The CDraw classes select a value on
 * construction, keep the previous one and put it back on destruction, so nested objects must end
 * in reverse order, as local variables do. Font heights are computed in the context's own units,
 * and FitFontToRect finds one by measuring trial fonts that CDrawFont selects.
 */
#include "XGDI.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

namespace XGDI {

namespace {

constexpr double kTenthMmPerInch = 254.0;
constexpr double kTenthsOfPointPerInch = 720.0;
constexpr double kDefaultScreenDpi = 96.0;
// Far beyond any page; keeps the growing search away from overflow.
constexpr int kLargestHeight = 100000;

bool Between(int v, int a, int b)
{
    // Takes the bounds in either order, so a rectangle whose top is greater than its bottom works
    // too.
    return std::min(a, b) <= v && v <= std::max(a, b);
}

bool Inside(const CxRect& inner, const CxRect& outer)
{
    return Between(inner.left, outer.left, outer.right) && Between(inner.right, outer.left, outer.right) &&
           Between(inner.top, outer.top, outer.bottom) && Between(inner.bottom, outer.top, outer.bottom);
}

CxLogFont FromQFont(const QFont& font, const CxDC& dc)
{
    CxLogFont lf;
    // Qt reports -1 here for a font that was sized in pixels.
    if (font.pointSizeF() > 0) {
        lf = MakeLogFont(font.family().toStdString(), static_cast<int>(std::lround(font.pointSizeF() * 10)), dc, false);
    } else {
        // 20 pixels at a ratio of 2 and a scale of 0.5 give a height of -80; abs() keeps a flipped
        // y axis from changing the sign.
        lf.face = font.family().toStdString();
        // pixelSize counts device-independent pixels.
        lf.height = -static_cast<int>(std::lround(font.pixelSize() * dc.DevicePixelRatio() / std::abs(dc.ScaleY())));
    }
    // Replaces the normal weight that MakeLogFont was asked for.
    lf.weight = font.weight();
    lf.italic = font.italic();
    lf.underline = font.underline();
    lf.strikeOut = font.strikeOut();
    return lf;
}

} // namespace

CDrawPen::CDrawPen(CxDC& dc, const QColor& colour, int width, CxPenStyle style)
    : CDrawObj(dc), m_previous(dc.SelectPen(CxPen{style, width, colour}))
{
}

CDrawPen::~CDrawPen()
{
    m_dc.SelectPen(m_previous);
}

CDrawBrush::CDrawBrush(CxDC& dc, const CxBrush& brush) : CDrawObj(dc), m_previous(dc.SelectBrush(brush)) {}

CDrawBrush::~CDrawBrush()
{
    m_dc.SelectBrush(m_previous);
}

CDrawFont::CDrawFont(CxDC& dc, const CxLogFont& font) : CDrawObj(dc), m_previous(dc.SelectFont(font)) {}

CDrawFont::CDrawFont(CxDC& dc, const QFont& font) : CDrawFont(dc, FromQFont(font, dc)) {}

CDrawFont::~CDrawFont()
{
    m_dc.SelectFont(m_previous);
}

CDrawBkCor::CDrawBkCor(CxDC& dc, const QColor& colour) : CDrawObj(dc), m_previous(dc.SetBkColor(colour)) {}

CDrawBkCor::~CDrawBkCor()
{
    m_dc.SetBkColor(m_previous);
}

CDrawBkMode::CDrawBkMode(CxDC& dc, CxBkMode mode) : CDrawObj(dc), m_previous(dc.SetBkMode(mode)) {}

CDrawBkMode::~CDrawBkMode()
{
    m_dc.SetBkMode(m_previous);
}

CDrawStrTextCor::CDrawStrTextCor(CxDC& dc, const QColor& colour) : CDrawObj(dc), m_previous(dc.SetTextColor(colour))
{
}

CDrawStrTextCor::~CDrawStrTextCor()
{
    m_dc.SetTextColor(m_previous);
}

// Holds no previous value itself: its two members restore theirs, the background first.
CDrawStrColor::CDrawStrColor(CxDC& dc, const QColor& text, const QColor& background)
    : CDrawObj(dc), m_text(dc, text), m_background(dc, background)
{
}

// The old state is read in the initialiser, before the body changes the clip.
CDrawClip::CDrawClip(CxDC& dc, const std::optional<CxRect>& clip) : CDrawObj(dc), m_previous(dc.GetClipState())
{
    dc.SetClipRect(clip);
}

// The unnamed Device argument just selects this overload, whose rectangle is in device
// coordinates.
CDrawClip::CDrawClip(CxDC& dc, const QRect& deviceClip, Device) : CDrawObj(dc), m_previous(dc.GetClipState())
{
    dc.SetDeviceClipRect(deviceClip);
}

CDrawClip::~CDrawClip()
{
    m_dc.SetClipState(m_previous);
}

CxLogFont MakeLogFont(std::string_view face, int tenthsOfPoint, const CxDC& dc, bool bold)
{
    // For 10.5 points (105 tenths), LoMetric gives 105 x 254 / 720, a height of -37; a 96 dpi
    // screen at ratio 1 gives -14.
    const double unitsPerInch =
        dc.GetMapMode() == CxMapMode::LoMetric ? kTenthMmPerInch : dc.DpiY() / dc.DevicePixelRatio();
    CxLogFont lf;
    lf.face = std::string(face);
    lf.height = -static_cast<int>(std::lround(tenthsOfPoint * unitsPerInch / kTenthsOfPointPerInch));
    lf.weight = bold ? 700 : 400;
    return lf;
}

void CreateWindowFont(std::string_view face, const QWidget* window, QFont& font, int tenthsOfPoint, bool bold)
{
    const double dpi = window ? window->logicalDpiY() : kDefaultScreenDpi;
    font = QFont(QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size())));
    // At least 1, since Qt refuses a pixel size of 0. 90 tenths at 96 dpi make 12 pixels.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(tenthsOfPoint * dpi / kTenthsOfPointPerInch))));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
}

void FitFontToRect(CxLogFont& font, std::string_view sample, CxDC& dc, const CxRect& rc)
{
    // Works on a copy of the font, and the scoped CDrawFont puts the context's own font back after
    // each trial.
    const auto fits = [&](int height) {
        CxLogFont trial = font;
        trial.height = height;
        CDrawFont select(dc, trial);
        CxRect measured = rc;
        dc.DrawText(sample, measured, CxDT::SingleLine | CxDT::CalcRect);
        return Inside(measured, rc);
    };
    // Also the result when not even height 1 fits.
    int best = 1;
    // Each step is repeated while the text still fits; a step that no longer
    // changes the height (1 x 1.5 truncates to 1) ends at once.
    const auto grow = [&](auto next) {
        for (;;) {
            const int candidate = next(best);
            if (candidate == best || candidate > kLargestHeight || !fits(candidate))
                return;
            best = candidate;
        }
    };
    if (fits(best)) {
        // Coarse factors come first to save measurements. If 47 is the largest fit, the heights go
        // 1, 5, 25 (x5), 37 (x1.5), 42, 47 (+5); the finer steps then fail at 49 and 48.
        for (double factor : {5.0, 3.0, 2.0, 1.5})
            grow([factor](int h) { return static_cast<int>(h * factor); });
        for (int step : {5, 2, 1})
            grow([step](int h) { return h + step; });
    }
    font.height = best;
}

void DrawRectEdges(const CxRect& rc, CxDC& dc, unsigned edges)
{
    // The edges are separate bits, so one call can draw any combination.
    if (edges & EdgeLeft)
        dc.Line({rc.left, rc.top}, {rc.left, rc.bottom});
    if (edges & EdgeRight)
        dc.Line({rc.right, rc.top}, {rc.right, rc.bottom});
    if (edges & EdgeTop)
        dc.Line({rc.left, rc.top}, {rc.right, rc.top});
    if (edges & EdgeBottom)
        dc.Line({rc.left, rc.bottom}, {rc.right, rc.bottom});
    if (edges & EdgeDiagonal)
        dc.Line({rc.left, rc.top}, {rc.right, rc.bottom});
}

void DrawLine(const QColor& colour, CxDC& dc, const CxRect& fromTo, CxPenStyle style)
{
    CDrawPen pen(dc, colour, 1, style);
    // fromTo serves as two end points, so the order of its sides sets the line's direction.
    dc.Line({fromTo.left, fromTo.top}, {fromTo.right, fromTo.bottom});
}

void SetClipRect(CxDC& dc, const std::optional<CxRect>& rc)
{
    // Unlike CDrawClip, this stays in force after the call.
    dc.SetClipRect(rc);
}

} // namespace XGDI
