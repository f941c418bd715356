/*
 * Maps logical units to device pixels, holds the drawing state and lays out text, leaving the
 * drawing itself to the virtual Do methods. Coordinates are passed to those methods still in
 * logical units. Text goes from SplitLines through LayOutText, which measures with a cached device
 * font, to DoText. The clip is kept in logical units, so a change of map mode or origin reports it
 * again through DoClipChanged. Of the mapping setters only SetMapMode empties the font cache,
 * since font sizes depend on the scale and not on the origins.
 */
#include "CxDC.h"

#include "CxFontSubstitutes.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QString>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kTenthMmPerInch = 254.0;
constexpr double kDefaultPoints = 10.0;
constexpr double kReferencePixels = 100.0;
// A page uses a handful of fonts; more distinct ones than this start afresh.
constexpr std::size_t kDeviceFontCacheSize = 16;

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Returns at least one line, even for empty text, which DrawText relies on when it looks for the
// widest. "a\r\nb" gives "a" and "b", and a trailing newline adds an empty last line. With
// singleLine the text stays whole, line breaks included.
std::vector<std::string> SplitLines(std::string_view text, bool singleLine)
{
    std::vector<std::string> lines;
    if (singleLine) {
        lines.emplace_back(text);
        return lines;
    }
    std::string line;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CxDC::CxDC(double dpiX, double dpiY, double pixelRatio) : m_dpiX(dpiX), m_dpiY(dpiY), m_pixelRatio(pixelRatio)
{
    RegisterFontSubstitutes();
}

void CxDC::SetMapMode(CxMapMode mode)
{
    if (mode == m_mapMode)
        return;
    m_mapMode = mode;
    m_deviceFonts.clear();
    MappingChanged();
}

void CxDC::SetWindowOrg(CxPoint org)
{
    if (org == m_windowOrg)
        return;
    m_windowOrg = org;
    MappingChanged();
}

void CxDC::SetViewportOrg(QPoint org)
{
    if (org == m_viewportOrg)
        return;
    m_viewportOrg = org;
    MappingChanged();
}

void CxDC::MappingChanged()
{
    if (m_clip)
        DoClipChanged();
}

double CxDC::ScaleX() const
{
    return m_mapMode == CxMapMode::LoMetric ? m_dpiX / kTenthMmPerInch : m_pixelRatio;
}

double CxDC::ScaleY() const
{
    return m_mapMode == CxMapMode::LoMetric ? -m_dpiY / kTenthMmPerInch : m_pixelRatio;
}

double CxDC::DevicePixelsPerUnitX() const
{
    return std::abs(ScaleX());
}

// At 254 dpi LoMetric scales by 1 and -1: with the window origin at (0, 0) and the viewport origin
// at (10, 20), the point (100, -50) lands on (110, 70).
QPointF CxDC::LPtoDPF(double x, double y) const
{
    return {(x - m_windowOrg.x) * ScaleX() + m_viewportOrg.x(),
            (y - m_windowOrg.y) * ScaleY() + m_viewportOrg.y()};
}

QPoint CxDC::LPtoDP(CxPoint pt) const
{
    const QPointF d = LPtoDPF(pt.x, pt.y);
    return {Round(d.x()), Round(d.y())};
}

// Negating y in LoMetric swaps top and bottom, hence the min and max. The corners are rounded
// rather than the size, so rectangles that share a logical edge also share the device edge.
QRect CxDC::LPtoDP(const CxRect& rc) const
{
    const QPoint a = LPtoDP(CxPoint{rc.left, rc.top});
    const QPoint b = LPtoDP(CxPoint{rc.right, rc.bottom});
    const int left = std::min(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    return {left, top, std::max(a.x(), b.x()) - left, std::max(a.y(), b.y()) - top};
}

CxPoint CxDC::DPtoLP(QPoint pt) const
{
    return {Round((pt.x() - m_viewportOrg.x()) / ScaleX() + m_windowOrg.x),
            Round((pt.y() - m_viewportOrg.y()) / ScaleY() + m_windowOrg.y)};
}

CxPointF CxDC::DPtoLPF(QPointF pt) const
{
    return {(pt.x() - m_viewportOrg.x()) / ScaleX() + m_windowOrg.x,
            (pt.y() - m_viewportOrg.y()) / ScaleY() + m_windowOrg.y};
}

CxRect CxDC::DPtoLP(const QRect& rc) const
{
    const CxPoint a = DPtoLP(rc.topLeft());
    // QRect::bottomRight() lies one pixel inside the exclusive corner, so the corner is computed
    // from position plus size.
    const CxPoint b = DPtoLP(QPoint(rc.x() + rc.width(), rc.y() + rc.height()));
    return {a.x, a.y, b.x, b.y};
}

CxPen CxDC::SelectPen(const CxPen& pen)
{
    return std::exchange(m_pen, pen);
}

CxBrush CxDC::SelectBrush(const CxBrush& brush)
{
    return std::exchange(m_brush, brush);
}

CxLogFont CxDC::SelectFont(const CxLogFont& font)
{
    return std::exchange(m_font, font);
}

QColor CxDC::SetTextColor(const QColor& colour)
{
    return std::exchange(m_textColour, colour);
}

QColor CxDC::SetBkColor(const QColor& colour)
{
    return std::exchange(m_bkColour, colour);
}

CxBkMode CxDC::SetBkMode(CxBkMode mode)
{
    return std::exchange(m_bkMode, mode);
}

std::optional<CxRect> CxDC::SetClipRect(const std::optional<CxRect>& clip)
{
    // Rounded to whole units. To save and restore a clip that was set in device pixels without
    // losing its fractions, use GetClipState and SetClipState.
    std::optional<CxRect> previous = GetClipRect();
    if (clip)
        SetClipState(CxRectF{double(clip->left), double(clip->top), double(clip->right), double(clip->bottom)});
    else
        SetClipState(std::nullopt);
    return previous;
}

// At 96 dpi in LoMetric a pixel spans about 2.65 units. The edges therefore stay fractional, so
// that GetDeviceClipRect rounds back to the pixels given here while the mapping is unchanged.
void CxDC::SetDeviceClipRect(const QRect& clip)
{
    const CxPointF a = DPtoLPF(QPointF(clip.x(), clip.y()));
    const CxPointF b = DPtoLPF(QPointF(clip.x() + clip.width(), clip.y() + clip.height()));
    SetClipState(CxRectF{a.x, a.y, b.x, b.y});
}

void CxDC::SetClipState(const CxClipState& clip)
{
    m_clip = clip;
    DoClipChanged();
}

std::optional<CxRect> CxDC::GetClipRect() const
{
    if (!m_clip)
        return std::nullopt;
    return CxRect{Round(m_clip->left), Round(m_clip->top), Round(m_clip->right), Round(m_clip->bottom)};
}

std::optional<QRect> CxDC::GetDeviceClipRect() const
{
    if (!m_clip)
        return std::nullopt;
    const QPointF a = LPtoDPF(m_clip->left, m_clip->top);
    const QPointF b = LPtoDPF(m_clip->right, m_clip->bottom);
    const int left = Round(std::min(a.x(), b.x()));
    const int top = Round(std::min(a.y(), b.y()));
    return QRect(left, top, Round(std::max(a.x(), b.x())) - left, Round(std::max(a.y(), b.y())) - top);
}

// Line goes through here too and so leaves the current position at its end point; Lines and the
// polylines do not touch that position.
void CxDC::LineTo(CxPoint pt)
{
    DoLine(m_current, pt);
    m_current = pt;
}

void CxDC::Line(CxPoint from, CxPoint to)
{
    MoveTo(from);
    LineTo(to);
}

void CxDC::Lines(std::span<const CxSegment> segments)
{
    if (!segments.empty())
        DoLines(segments);
}

void CxDC::Polyline(std::span<const CxPoint> points)
{
    if (points.size() >= 2)
        DoPolyline(points);
}

void CxDC::Polyline(std::initializer_list<CxPoint> points)
{
    Polyline(std::span<const CxPoint>(points.begin(), points.size()));
}

void CxDC::PolylineF(std::span<const CxPointF> points)
{
    if (points.size() >= 2)
        DoPolylineF(points);
}

void CxDC::FillRects(std::span<const CxRect> rects, const CxBrush& brush)
{
    if (!brush.null && !rects.empty())
        DoFillRects(rects, brush);
}

void CxDC::Marks(CxMarkShape shape, int half, std::span<const CxPoint> centres)
{
    if (!centres.empty())
        DoMarks(shape, half, centres);
}

// With half 5 around (0, 0), LoMetric gives up = 5 and an apex at (0, 5) over a base at y = -5. In
// Pixels up is -5, which puts the apex at (0, -5), still the upper side on the device.
std::array<CxPoint, 4> CxDC::TrianglePoints(CxPoint c, int half) const
{
    const int up = -DownSign() * half;
    return {CxPoint{c.x, c.y + up}, CxPoint{c.x - half, c.y - up}, CxPoint{c.x + half, c.y - up},
            CxPoint{c.x, c.y + up}};
}

void CxDC::DoMarks(CxMarkShape shape, int half, std::span<const CxPoint> centres)
{
    for (const CxPoint& c : centres) {
        if (shape == CxMarkShape::Circle)
            DoEllipse({c.x - half, c.y + half, c.x + half, c.y - half});
        else
            DoPolyline(TrianglePoints(c, half));
    }
}

void CxDC::Ellipse(const CxRect& rc)
{
    DoEllipse(rc);
}

void CxDC::Rectangle(const CxRect& rc)
{
    DoRectangle(rc);
}

void CxDC::FillRect(const CxRect& rc, const CxBrush& brush)
{
    if (!brush.null)
        DoFillRect(rc, brush);
}

void CxDC::FillSolidRect(const CxRect& rc, const QColor& colour)
{
    FillRect(rc, CxBrush::Solid(colour));
}

// Turns a logical font height into an em size in device pixels. A positive height is a cell
// height, and the ratio of cell to em depends on the face, so a probe font with an em of 100
// pixels is measured: if its ascent plus descent is 125, a wanted cell of 25 pixels gives an em of
// 20.
double CxDC::EmPixels(const CxLogFont& font)
{
    const double scale = std::abs(ScaleY());
    if (font.height < 0)
        return -font.height * scale;
    if (font.height == 0)
        return kDefaultPoints / 72.0 * m_dpiY;
    CxLogFont reference = font;
    // A negative height sends the EmPixels call inside MakeDeviceFont down its first branch, which
    // ends the recursion. The size set there is replaced by the probe size below.
    reference.height = -1;
    QFont probe = MakeDeviceFont(reference);
    probe.setPointSizeF(kReferencePixels * 72.0 / FontDpiY());
    const QFontMetricsF fm(probe, &MeasureDevice());
    const double cell = fm.ascent() + fm.descent();
    return cell > 0 ? font.height * scale * kReferencePixels / cell : font.height * scale;
}

QFont CxDC::DeviceFont(const CxLogFont& font)
{
    return FindDeviceFont(font).font;
}

const CxDeviceFont& CxDC::SelectedDeviceFont()
{
    return FindDeviceFont(m_font);
}

const CxDeviceFont& CxDC::FindDeviceFont(const CxLogFont& font)
{
    const auto found = std::find_if(m_deviceFonts.begin(), m_deviceFonts.end(),
                                    [&](const CxDeviceFont& entry) { return entry.logFont == font; });
    if (found != m_deviceFonts.end())
        return *found;
    // Clearing the cache, or growing the vector below, invalidates references returned earlier.
    // The id counter is not reset, so a new entry never repeats the id of a discarded one.
    if (m_deviceFonts.size() >= kDeviceFontCacheSize)
        m_deviceFonts.clear();
    QFont deviceFont = MakeDeviceFont(font);
    QFontMetricsF metrics(deviceFont, &MeasureDevice());
    return m_deviceFonts.emplace_back(CxDeviceFont{font, std::move(deviceFont), std::move(metrics), m_nextFontId++});
}

QFont CxDC::MakeDeviceFont(const CxLogFont& font)
{
    QFont f;
    if (!font.face.empty())
        f.setFamily(QString::fromStdString(font.face));
    // Weight 0 counts as 400, and the clamp keeps other values inside the range QFont accepts.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 1, 1000)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    // The device turns points back into pixels with FontDpiY, not m_dpiY: at 192 dpi and pixel
    // ratio 2, an em of 40 pixels becomes 30 points, which 96 dpi makes 40 again. The lower bound
    // keeps the size positive, as setPointSizeF requires.
    f.setPointSizeF(std::max(EmPixels(font), 0.01) * 72.0 / FontDpiY());
    return f;
}

// Measures in device pixels and divides by the scale, so line positions are fractional logical
// units and only the box is rounded. Multiplying by DownSign lets one formula serve both y
// directions: with VCenter in LoMetric, a rectangle from 0 to -100 and a text 40 high give a top
// of -50 + 20 = -30 and an end at -70.
CxTextRun CxDC::LayOutText(std::string_view text, const CxRect& rc, unsigned format)
{
    const QFontMetricsF& fm = SelectedDeviceFont().metrics;
    const double sx = std::abs(ScaleX());
    const double sy = std::abs(ScaleY());
    const int down = DownSign();

    CxTextRun run;
    run.format = format;
    run.rect = rc;
    run.lineHeight = fm.height() / sy;
    double width = 0;
    for (auto& line : SplitLines(text, (format & CxDT::SingleLine) != 0)) {
        const double w = fm.horizontalAdvance(ToQString(line)) / sx;
        width = std::max(width, w);
        run.lines.push_back({std::move(line), 0, 0, w});
    }
    const double height = run.lineHeight * static_cast<double>(run.lines.size());

    double top = rc.top;
    if (format & CxDT::Bottom)
        top = rc.bottom - down * height;
    else if (format & CxDT::VCenter)
        top = (rc.top + rc.bottom) / 2.0 - down * height / 2.0;

    // Starting from the opposite edges lets the box shrink to the lines instead of spanning rc,
    // and reach past rc when a line is too wide.
    double left = rc.right;
    double right = rc.left;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        CxTextLine& line = run.lines[i];
        if (format & CxDT::Right)
            line.x = rc.right - line.width;
        else if (format & CxDT::Center)
            line.x = (rc.left + rc.right) / 2.0 - line.width / 2.0;
        else
            line.x = rc.left;
        line.y = top + down * run.lineHeight * static_cast<double>(i);
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    run.box = {Round(left), Round(top), Round(right), Round(top + down * height)};
    if (!(format & CxDT::NoClip))
        run.clip = rc;
    return run;
}

void CxDC::TextOut(CxPoint pt, std::string_view text)
{
    const unsigned format = CxDT::Left | CxDT::Top | CxDT::SingleLine | CxDT::NoClip;
    // The rectangle is a bare point without extent, so NoClip is needed to keep it from becoming
    // the clip, and rect takes the measured box afterwards.
    CxTextRun run = LayOutText(text, CxRect{pt.x, pt.y, pt.x, pt.y}, format);
    run.rect = run.box;
    DoText(run);
}

int CxDC::DrawText(std::string_view text, CxRect& rc, unsigned format)
{
    CxTextRun run = LayOutText(text, rc, format);
    // Rounds the total, not each line: three lines of 12.4 units give 37, not 36.
    const int height = Round(run.lineHeight * static_cast<double>(run.lines.size()));
    if (format & CxDT::CalcRect) {
        const double width = std::max_element(run.lines.begin(), run.lines.end(),
                                               [](const auto& a, const auto& b) { return a.width < b.width; })
                                  ->width;
        rc.right = rc.left + Round(width);
        // In LoMetric a top of 0 and a height of 37 give a bottom of -37, in Pixels 37.
        rc.bottom = rc.top + DownSign() * height;
        return height;
    }
    DoText(run);
    return height;
}

// Measures the text as a single line: line breaks are not split, and the height is that of one
// line.
CxSize CxDC::GetTextExtent(std::string_view text)
{
    const QFontMetricsF& fm = SelectedDeviceFont().metrics;
    return {Round(fm.horizontalAdvance(ToQString(text)) / std::abs(ScaleX())),
            Round(fm.height() / std::abs(ScaleY()))};
}
