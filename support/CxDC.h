#pragma once
#include "CxDrawTypes.h"
#include "CxRect.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QPaintDevice;

// One line of text placed by the context: (x, y) is its top-left corner in
// logical units, width its advance in logical units.
struct CxTextLine {
    std::string text;
    double x = 0;
    double y = 0;
    double width = 0;
};

// A text placed by DrawText or TextOut, handed to the back end.
struct CxTextRun {
    std::vector<CxTextLine> lines;
    double lineHeight = 0;     // logical, always positive
    unsigned format = 0;       // CxDT flags
    CxRect rect;               // the rectangle the caller gave
    CxRect box;                // where the text lands (logical)
    std::optional<CxRect> clip;// the caller's rectangle unless CxDT::NoClip
};

// A logical font as the device renders it, with its metrics. id tells two
// cache entries apart even when one replaced the other.
struct CxDeviceFont {
    CxLogFont logFont;
    QFont font;
    QFontMetricsF metrics;
    int id = 0;
};

// A clip as the context keeps it: logical edges, fractional when it was
// given in device pixels; none when drawing is not clipped.
using CxClipState = std::optional<CxRectF>;

// The drawing context every graph, sheet and printed page draws through.
// It keeps the drawing state (pen, brush, font, colours, clip) and the mapping
// from logical units to the device; back ends put the primitives on a device
// (CxPainterDC) or list them (CxRecordingDC).
//
// Mapping: device = (logical - window origin) * scale + viewport origin, with
// scale = dpi / 254 per 0.1 mm and y negated in CxMapMode::LoMetric, and the
// device-pixel ratio in CxMapMode::Pixels. Coordinates are mapped here, not
// through a painter transform, so text is never drawn mirrored. Device units
// are physical pixels: on a high-density screen (device-pixel ratio r) the
// dpi is the logical dpi times r, and positions in device-independent pixels
// (mouse events, widget geometry) are multiplied by r before DPtoLP or
// SetViewportOrg.
class CxDC {
public:
    virtual ~CxDC() = default;
    CxDC(const CxDC&) = delete;
    CxDC& operator=(const CxDC&) = delete;

    // Mapping. Changing it moves a device clip with the logical drawing.
    void SetMapMode(CxMapMode mode);
    CxMapMode GetMapMode() const { return m_mapMode; }
    void SetWindowOrg(CxPoint org);
    void SetViewportOrg(QPoint org);
    double DpiX() const { return m_dpiX; }
    double DpiY() const { return m_dpiY; }
    double DevicePixelRatio() const { return m_pixelRatio; }
    double ScaleX() const;  // device pixels per logical unit
    double ScaleY() const;  // negative when y grows upward
    // How many device columns one logical unit spans (ScaleX without sign),
    // for drawing that adapts to the device's resolution.
    double DevicePixelsPerUnitX() const;
    QPointF LPtoDPF(double x, double y) const;
    QPoint LPtoDP(CxPoint pt) const;
    QRect LPtoDP(const CxRect& rc) const;   // normalised device rectangle
    CxPoint DPtoLP(QPoint pt) const;
    CxPointF DPtoLPF(QPointF pt) const;
    CxRect DPtoLP(const QRect& rc) const;   // top above bottom in LoMetric
    int DownSign() const { return m_mapMode == CxMapMode::LoMetric ? -1 : 1; }

    // State: each Select/Set returns what it replaced.
    CxPen SelectPen(const CxPen& pen);
    CxBrush SelectBrush(const CxBrush& brush);
    CxLogFont SelectFont(const CxLogFont& font);
    QColor SetTextColor(const QColor& colour);
    QColor SetBkColor(const QColor& colour);
    CxBkMode SetBkMode(CxBkMode mode);
    std::optional<CxRect> SetClipRect(const std::optional<CxRect>& clip);
    // Clips to a rectangle of device pixels, for clips that must sit a pixel
    // inside a frame whatever the resolution. The clip is kept in logical
    // units, so a later change of the origins moves it with the drawing.
    void SetDeviceClipRect(const QRect& clip);
    CxClipState GetClipState() const { return m_clip; }
    void SetClipState(const CxClipState& clip);
    const CxPen& GetPen() const { return m_pen; }
    const CxBrush& GetBrush() const { return m_brush; }
    const CxLogFont& GetFont() const { return m_font; }
    QColor GetTextColor() const { return m_textColour; }
    QColor GetBkColor() const { return m_bkColour; }
    CxBkMode GetBkMode() const { return m_bkMode; }
    std::optional<CxRect> GetClipRect() const;  // rounded to whole units
    std::optional<QRect> GetDeviceClipRect() const;

    // Primitives, in logical units with the selected pen and brush.
    void MoveTo(CxPoint pt) { m_current = pt; }
    void LineTo(CxPoint pt);
    void Line(CxPoint from, CxPoint to);
    void Ellipse(const CxRect& rc);
    void Rectangle(const CxRect& rc);
    void FillRect(const CxRect& rc, const CxBrush& brush);
    void FillSolidRect(const CxRect& rc, const QColor& colour);

    // Batches: each reaches the device as one call, however many elements.
    void Lines(std::span<const CxSegment> segments);
    void Polyline(std::span<const CxPoint> points);
    void Polyline(std::initializer_list<CxPoint> points);
    // Points between logical units keep their exact device position.
    void PolylineF(std::span<const CxPointF> points);
    // Rectangles filled with the brush, without outline.
    void FillRects(std::span<const CxRect> rects, const CxBrush& brush);
    // One mark at each centre; the same pixels as an Ellipse or Polyline per
    // centre, however the back end puts them on the device.
    void Marks(CxMarkShape shape, int half, std::span<const CxPoint> centres);

    // Text with the selected font and colours. TextOut puts the top-left
    // corner of the text at pt. DrawText places text in rc by the CxDT
    // format; with CxDT::CalcRect it draws nothing and sets rc.right and
    // rc.bottom to the measured extent. Returns the text height.
    void TextOut(CxPoint pt, std::string_view text);
    int DrawText(std::string_view text, CxRect& rc, unsigned format);
    CxSize GetTextExtent(std::string_view text);

    // The font the device uses for a logical font description.
    QFont DeviceFont(const CxLogFont& font);

protected:
    // dpi in device pixels per inch; pixelRatio: device pixels per
    // device-independent pixel, the unit the device converts points with.
    CxDC(double dpiX, double dpiY, double pixelRatio = 1.0);

    // The device font of the selected font, made once per logical font and
    // mapping. The reference lasts until the next font is looked up.
    const CxDeviceFont& SelectedDeviceFont();

    virtual QPaintDevice& MeasureDevice() = 0;
    virtual void DoLine(CxPoint from, CxPoint to) = 0;
    virtual void DoLines(std::span<const CxSegment> segments) = 0;
    virtual void DoPolyline(std::span<const CxPoint> points) = 0;
    virtual void DoPolylineF(std::span<const CxPointF> points) = 0;
    virtual void DoEllipse(const CxRect& rc) = 0;
    virtual void DoRectangle(const CxRect& rc) = 0;
    virtual void DoFillRect(const CxRect& rc, const CxBrush& brush) = 0;
    virtual void DoFillRects(std::span<const CxRect> rects, const CxBrush& brush) = 0;
    virtual void DoText(const CxTextRun& run) = 0;
    // By default each mark is an Ellipse or a Polyline of its own.
    virtual void DoMarks(CxMarkShape shape, int half, std::span<const CxPoint> centres);
    // The outline of a triangle mark, apex first and last.
    std::array<CxPoint, 4> TrianglePoints(CxPoint centre, int half) const;
    virtual void DoClipChanged() {}

private:
    CxTextRun LayOutText(std::string_view text, const CxRect& rc, unsigned format);
    const CxDeviceFont& FindDeviceFont(const CxLogFont& font);
    QFont MakeDeviceFont(const CxLogFont& font);
    double EmPixels(const CxLogFont& font);
    double FontDpiY() const { return m_dpiY / m_pixelRatio; }
    void MappingChanged();

    double m_dpiX;
    double m_dpiY;
    double m_pixelRatio;
    CxMapMode m_mapMode = CxMapMode::LoMetric;
    CxPoint m_windowOrg;
    QPoint m_viewportOrg;
    CxPen m_pen;
    CxBrush m_brush;
    CxLogFont m_font;
    QColor m_textColour = Qt::black;
    QColor m_bkColour = Qt::white;
    CxBkMode m_bkMode = CxBkMode::Opaque;
    CxClipState m_clip;
    CxPoint m_current;
    std::vector<CxDeviceFont> m_deviceFonts;
    int m_nextFontId = 1;
};
