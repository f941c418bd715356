/*
 * Paints a combo box with its current text cut to the edit field, and widens the pop-up list just
 * before it opens. The cut text goes only into the style option used for painting, so
 * currentText() still returns the whole entry.
 */
#include "support/CElidingComboBox.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace {

// Room the list's frame and item padding take beside the text.
constexpr int kItemPadding = 16;

}  // namespace

CElidingComboBox::CElidingComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // The layout decides the width; long entries must not widen the field.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
}

QRect CElidingComboBox::TextField() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString CElidingComboBox::ShownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextField().width() - 2);
}

int CElidingComboBox::PopupWidth() const
{
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    // The list is at least as wide as the field. With a widest entry of 200, a scroll bar of 15
    // and a field of 120, the result is 200 + 16 + 15 = 231.
    return std::max(width(), widest + kItemPadding + view()->verticalScrollBar()->sizeHint().width());
}

void CElidingComboBox::showPopup()
{
    // Set on each opening, before the base class shows the list, because entries or font may have
    // changed since the last time.
    view()->setMinimumWidth(PopupWidth());
    QComboBox::showPopup();
}

void CElidingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
