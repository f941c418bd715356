/*
 * Paints each section of a horizontal header from a stored caption whose first character is a
 * border code. paintSection fetches that caption from the model under a role of its own and hands
 * it to DrawItem, which splits off the code, fills the background, sets the text and draws the
 * border last, so that the line lies over both. DrawItem keeps no state and needs no header
 * widget, only a painter, a rectangle and a string.
 */
#include "sheets/CHeaderCtrlEx.h"

#include "sheets/CSheetModel.h"
#include "sheets/SheetFonts.h"

#include <QPainter>

namespace {

const QColor kBackground(250, 250, 250);

// A character that is no hexadecimal digit gives 0, hence no border. 'A' gives 10, of which
// DrawBorder draws only the top line, because it tests 2 before 8.
int FlagsOf(QChar digit)
{
    bool ok = false;
    const int flags = QString(digit).toInt(&ok, 16);
    return ok ? flags : 0;
}

void DrawBorder(QPainter& painter, int flags, int left, int top, int right, int bottom)
{
    painter.setPen(QPen(Qt::black, 1));
    if (flags & 1)
        painter.drawLine(left, top, left, bottom - 1);
    else if (flags & 4)
        painter.drawLine(right - 1, top, right - 1, bottom - 1);
    else if (flags & 2)
        painter.drawLine(left, top, right - 1, top);
    else if (flags & 8)
        painter.drawLine(left, bottom - 1, right - 1, bottom - 1);
}

}  // namespace

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setHighlightSections(false);
    // Room for the two-line captions.
    setMinimumHeight(2 * QFontMetrics(SheetFixedFont()).height() + 6);
}

void CHeaderCtrlEx::DrawItem(QPainter& painter, const QRect& rect, const QString& text)
{
    // Edges as the drawing of lists counts them: right and bottom exclusive.
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    painter.save();
    painter.fillRect(rect, kBackground);
    const int flags = text.isEmpty() ? 0 : FlagsOf(text.front());
    const QString caption = text.mid(1);
    painter.setFont(SheetFixedFont());
    painter.setPen(Qt::black);
    const qsizetype newline = caption.indexOf(QLatin1Char('\n'));
    if (newline >= 0) {
        // For top 0 and bottom 40, half is 20: the first line is centred in y 1 to 21, the second
        // in y 20 to 37.
        const int half = (bottom - top) / 2;
        painter.drawText(QRect(QPoint(left, top + 1), QPoint(right - 1, top + half + 2 - 1)), Qt::AlignCenter,
                         caption.left(newline));
        painter.drawText(QRect(QPoint(left, top + half), QPoint(right - 1, bottom - 2 - 1)), Qt::AlignCenter,
                         caption.mid(newline + 1));
    } else {
        painter.drawText(QRect(QPoint(left + 10, top), QPoint(right - 1, bottom - 1)),
                         Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, caption);
    }
    DrawBorder(painter, flags, left, top, right, bottom);
    painter.restore();
}

void CHeaderCtrlEx::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    // Qt::DisplayRole would not do here: its caption has already lost the digit, and DrawItem
    // would cut off the first letter of the text.
    DrawItem(*painter, rect, model()->headerData(logicalIndex, orientation(), CSheetModel::kStoredCaptionRole).toString());
}
