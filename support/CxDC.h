#pragma once
#include "CxDrawTypes.h"
#include "CxRect.h"

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <optional>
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

// The drawing context every graph, sheet and printed page draws through.
// It keeps the drawing state (pen, brush, font, colours, clip) and the mapping
// from logical units to the device; back ends put the primitives on a device
// (CxPainterDC) or list them (CxRecordingDC).
//
// Mapping: device = (logical - window origin) * scale + viewport origin, with
// scale = dpi / 254 per 0.1 mm and y negated in CxMapMode::LoMetric, and 1 in
// CxMapMode::Pixels. Coordinates are mapped here, not through a painter
// transform, so text is never drawn mirrored.
class CxDC {
public:
    virtual ~CxDC() = default;
    CxDC(const CxDC&) = delete;
    CxDC& operator=(const CxDC&) = delete;

    // Mapping
    void SetMapMode(CxMapMode mode) { m_mapMode = mode; }
    CxMapMode GetMapMode() const { return m_mapMode; }
    void SetWindowOrg(CxPoint org) { m_windowOrg = org; }
    void SetViewportOrg(QPoint org) { m_viewportOrg = org; }
    double DpiX() const { return m_dpiX; }
    double DpiY() const { return m_dpiY; }
    double ScaleX() const;  // device pixels per logical unit
    double ScaleY() const;  // negative when y grows upward
    QPointF LPtoDPF(double x, double y) const;
    QPoint LPtoDP(CxPoint pt) const;
    QRect LPtoDP(const CxRect& rc) const;   // normalised device rectangle
    CxPoint DPtoLP(QPoint pt) const;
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
    // inside a frame whatever the resolution.
    void SetDeviceClipRect(const QRect& clip);
    const CxPen& GetPen() const { return m_pen; }
    const CxBrush& GetBrush() const { return m_brush; }
    const CxLogFont& GetFont() const { return m_font; }
    QColor GetTextColor() const { return m_textColour; }
    QColor GetBkColor() const { return m_bkColour; }
    CxBkMode GetBkMode() const { return m_bkMode; }
    const std::optional<CxRect>& GetClipRect() const { return m_clip; }
    const std::optional<QRect>& GetDeviceClipRect() const { return m_deviceClip; }

    // Primitives, in logical units with the selected pen and brush.
    void MoveTo(CxPoint pt) { m_current = pt; }
    void LineTo(CxPoint pt);
    void Line(CxPoint from, CxPoint to);
    void Polyline(const std::vector<CxPoint>& points);
    void Ellipse(const CxRect& rc);
    void Rectangle(const CxRect& rc);
    void FillRect(const CxRect& rc, const CxBrush& brush);
    void FillSolidRect(const CxRect& rc, const QColor& colour);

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
    CxDC(double dpiX, double dpiY);

    virtual QPaintDevice& MeasureDevice() = 0;
    virtual void DoLine(CxPoint from, CxPoint to) = 0;
    virtual void DoPolyline(const std::vector<CxPoint>& points) = 0;
    virtual void DoEllipse(const CxRect& rc) = 0;
    virtual void DoRectangle(const CxRect& rc) = 0;
    virtual void DoFillRect(const CxRect& rc, const CxBrush& brush) = 0;
    virtual void DoText(const CxTextRun& run) = 0;
    virtual void DoClipChanged() {}

private:
    CxTextRun LayOutText(std::string_view text, const CxRect& rc, unsigned format);
    double EmPixels(const CxLogFont& font);

    double m_dpiX;
    double m_dpiY;
    CxMapMode m_mapMode = CxMapMode::LoMetric;
    CxPoint m_windowOrg;
    QPoint m_viewportOrg;
    CxPen m_pen;
    CxBrush m_brush;
    CxLogFont m_font;
    QColor m_textColour = Qt::black;
    QColor m_bkColour = Qt::white;
    CxBkMode m_bkMode = CxBkMode::Opaque;
    std::optional<CxRect> m_clip;
    std::optional<QRect> m_deviceClip;
    CxPoint m_current;
};
