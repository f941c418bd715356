#pragma once
#include "CxDC.h"

#include <QColor>
#include <QFont>
#include <optional>
#include <string_view>

class QWidget;

// Scoped drawing-state selectors and font helpers. Each selector changes one
// piece of the context's state and puts the previous one back when it goes
// out of scope, so nested selectors leave the context exactly as they found it.
namespace XGDI {

class CDrawObj {
public:
    explicit CDrawObj(CxDC& dc) : m_dc(dc) {}
    CDrawObj(const CDrawObj&) = delete;
    CDrawObj& operator=(const CDrawObj&) = delete;

protected:
    CxDC& m_dc;
};

class CDrawPen : public CDrawObj {
public:
    CDrawPen(CxDC& dc, const QColor& colour, int width, CxPenStyle style = CxPenStyle::Solid);
    ~CDrawPen();

private:
    CxPen m_previous;
};

class CDrawBrush : public CDrawObj {
public:
    CDrawBrush(CxDC& dc, const CxBrush& brush);
    ~CDrawBrush();

private:
    CxBrush m_previous;
};

class CDrawFont : public CDrawObj {
public:
    CDrawFont(CxDC& dc, const CxLogFont& font);
    CDrawFont(CxDC& dc, const QFont& font);
    ~CDrawFont();

private:
    CxLogFont m_previous;
};

class CDrawBkCor : public CDrawObj {
public:
    CDrawBkCor(CxDC& dc, const QColor& colour);
    ~CDrawBkCor();

private:
    QColor m_previous;
};

// Whether text is drawn on its background colour (opaque) or on what lies
// beneath it (transparent).
class CDrawBkMode : public CDrawObj {
public:
    CDrawBkMode(CxDC& dc, CxBkMode mode);
    ~CDrawBkMode();

private:
    CxBkMode m_previous;
};

// The background behind text; the same state as CDrawBkCor.
class CDrawStrBkCor : public CDrawBkCor {
public:
    using CDrawBkCor::CDrawBkCor;
};

class CDrawStrTextCor : public CDrawObj {
public:
    CDrawStrTextCor(CxDC& dc, const QColor& colour);
    ~CDrawStrTextCor();

private:
    QColor m_previous;
};

// Text and background colour together; the background is restored first.
class CDrawStrColor : public CDrawObj {
public:
    CDrawStrColor(CxDC& dc, const QColor& text, const QColor& background);

private:
    CDrawStrTextCor m_text;
    CDrawStrBkCor m_background;
};

// Clips drawing to a logical rectangle (or removes the clip) for its scope,
// then puts back the clip it found, however that one was set.
class CDrawClip : public CDrawObj {
public:
    CDrawClip(CxDC& dc, const std::optional<CxRect>& clip);
    ~CDrawClip();

protected:
    struct Device {};
    CDrawClip(CxDC& dc, const QRect& deviceClip, Device);

private:
    CxClipState m_previous;
};

// The same with a rectangle of device pixels (see CxDC::SetDeviceClipRect).
class CDrawDeviceClip : public CDrawClip {
public:
    CDrawDeviceClip(CxDC& dc, const QRect& deviceClip) : CDrawClip(dc, deviceClip, Device{}) {}
};

// Edge bits of DrawRectEdges.
enum Edge : unsigned {
    EdgeLeft = 1,
    EdgeRight = 2,
    EdgeTop = 4,
    EdgeBottom = 8,
    EdgeDiagonal = 16,  // top-left to bottom-right
    EdgeAll = 15,
};

// The font of that face and size (tenths of a point) on the context, in its
// logical units: weight 700 when bold, else 400; no italic, underline,
// strike-out, escapement or orientation.
CxLogFont MakeLogFont(std::string_view face, int tenthsOfPoint, const CxDC& dc, bool bold);

// (Re)creates a font for a window's controls at the window's resolution.
void CreateWindowFont(std::string_view face, const QWidget* window, QFont& font, int tenthsOfPoint, bool bold);

// Sets font.height to the largest height the search finds for which the
// sample text fits rc; 1 when not even that fits.
void FitFontToRect(CxLogFont& font, std::string_view sample, CxDC& dc, const CxRect& rc);

// Draws the chosen edges (Edge bits) with the selected pen.
void DrawRectEdges(const CxRect& rc, CxDC& dc, unsigned edges);

// A line from (left, top) to (right, bottom) with a temporary pen of width 1.
void DrawLine(const QColor& colour, CxDC& dc, const CxRect& fromTo, CxPenStyle style = CxPenStyle::Solid);

// Clips drawing to rc, or removes the clipping.
void SetClipRect(CxDC& dc, const std::optional<CxRect>& rc);

} // namespace XGDI
