/*
 * Paints the colour button pixel by pixel and runs its palette popup. A click opens the popup with
 * the present colour; if a cell was chosen, its colour is read back from the shared palette,
 * stored, repainted and announced. Painting layers a background, a frame, the separator, the
 * arrow, the swatch and the focus dots, all measured from one edge rectangle that moves by a pixel
 * while the button is down.
 */
#include "settings/CColorBtn.h"

#include "settings/CColorBtnDlg.h"
#include "settings/CColorPalette.h"

#include <QPainter>

namespace {

const QColor kGrey(128, 128, 128);

// Both end columns are painted, since a QRect built from two points includes both.
void HLine(QPainter& p, const QColor& c, int x1, int x2, int y)
{
    p.fillRect(QRect(QPoint(x1, y), QPoint(x2, y)), c);
}

void VLine(QPainter& p, const QColor& c, int x, int y1, int y2)
{
    p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2)), c);
}

// Edges of the (exclusive) rectangle L, T, R, B as the button draws them.
struct Edges {
    // r and b lie one past the last pixel: a button 60 wide has r = 60 and its last column at 59.
    int l, t, r, b;
};

// The outermost top row and left column keep the background. The white lines stop at r - 3 and b -
// 3 so that they don't cover the grey ones.
void DrawRaisedFrame(QPainter& p, const Edges& e)
{
    HLine(p, Qt::black, e.l, e.r - 1, e.b - 1);
    VLine(p, Qt::black, e.r - 1, e.t, e.b - 1);
    HLine(p, kGrey, e.l + 1, e.r - 2, e.b - 2);
    VLine(p, kGrey, e.r - 2, e.t + 1, e.b - 2);
    HLine(p, Qt::white, e.l + 1, e.r - 3, e.t + 1);
    VLine(p, Qt::white, e.l + 1, e.t + 1, e.b - 3);
}

// The order settles the corners: white is drawn after the outer grey and takes the top right and
// bottom left pixels.
void DrawSunkenFrame(QPainter& p, const Edges& e)
{
    HLine(p, kGrey, e.l, e.r - 1, e.t);
    VLine(p, kGrey, e.l, e.t, e.b - 1);
    HLine(p, Qt::white, e.l, e.r - 1, e.b - 1);
    VLine(p, Qt::white, e.r - 1, e.t, e.b - 1);
    HLine(p, Qt::black, e.l + 1, e.r - 2, e.t + 1);
    VLine(p, Qt::black, e.l + 1, e.t + 1, e.b - 2);
}

void DrawSeparator(QPainter& p, const Edges& e)
{
    VLine(p, Qt::white, e.r - 10, e.t + 4, e.b - 5);
    VLine(p, kGrey, e.r - 11, e.t + 4, e.b - 5);
}

// Five, three and one pixel rows centred in the last nine columns.
void DrawArrowShape(QPainter& p, const QColor& c, int centreX, int centreY)
{
    HLine(p, c, centreX - 2, centreX + 2, centreY - 1);
    HLine(p, c, centreX - 1, centreX + 1, centreY);
    HLine(p, c, centreX, centreX, centreY + 1);
}

// For a 60 by 22 button the centre is (55, 11), so the arrow fills columns 53 to 57 and rows 10 to
// 12.
void DrawArrow(QPainter& p, const Edges& e, bool enabled)
{
    const int centreX = e.r - 5;
    const int centreY = (e.t + e.b) / 2;
    if (enabled) {
        DrawArrowShape(p, Qt::black, centreX, centreY);
        return;
    }
    // The white copy goes first, one pixel down and right, so the grey arrow on top looks
    // engraved.
    DrawArrowShape(p, Qt::white, centreX + 1, centreY + 1);
    DrawArrowShape(p, kGrey, centreX, centreY);
}

void DrawSwatch(QPainter& p, const Edges& e, const QColor& color)
{
    // At 60 by 22 this spans columns 5 to 44 and rows 4 to 17, clear of the separator at 49 and
    // 50.
    const QRect swatch(QPoint(e.l + 5, e.t + 4), QPoint(e.r - 16, e.b - 5));
    p.fillRect(swatch, color);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the outline one pixel beyond the rectangle's size, hence the reduction
    // to stay on the swatch.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void DrawFocusDots(QPainter& p, const Edges& e)
{
    const int left = e.l + 3, top = e.t + 3, right = e.r - 4, bottom = e.b - 4;
    for (int x = left; x < right; x += 2) {
        HLine(p, Qt::black, x, x, top);
        HLine(p, Qt::black, x, x, bottom - 1);
    }
    for (int y = top; y < bottom; y += 2) {
        VLine(p, Qt::black, left, y, y);
        VLine(p, Qt::black, right - 1, y, y);
    }
}

}

CColorBtn::CColorBtn(QWidget* parent)
    : QPushButton(parent)
{
    // In a dialog a push button is auto-default, and Enter could then open the palette instead of
    // confirming the dialog.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CColorBtn::OnClicked);
}

// Emits nothing, so a dialog can load its colours without seeming to receive a user's choice.
void CColorBtn::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize CColorBtn::sizeHint() const
{
    return {60, 22};
}

void CColorBtn::OnClicked()
{
    CColorBtnDlg palette(this, m_color);
    if (palette.exec() != QDialog::Accepted)
        return;
    // The cell number is valid only after acceptance; it stays -1 when the popup is cancelled.
    SetColor(CColorPalette::Shared().ColorAt(palette.ChosenCell()));
    emit ColorChosen(m_color);
}

void CColorBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Edges e{0, 0, width(), height()};
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (isDown()) {
        DrawSunkenFrame(p, e);
        // Moves what is drawn next one pixel right and down, so the contents seem pressed in; the
        // frame is already painted and stays put.
        e = {e.l + 1, e.t + 1, e.r + 1, e.b + 1};
    } else {
        DrawRaisedFrame(p, e);
    }
    DrawSeparator(p, e);
    DrawArrow(p, e, isEnabled());
    // A disabled button shows no swatch, only the background.
    if (isEnabled())
        DrawSwatch(p, e, m_color);
    if (hasFocus())
        DrawFocusDots(p, e);
}
