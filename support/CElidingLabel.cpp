/*
 * Draws one line of text elided to the widget's present width, with the full text as tool tip only
 * while it is cut. The cut depends on both text and width, so setText and resizeEvent each refresh
 * the tool tip.
 */
#include "support/CElidingLabel.h"

#include <QPainter>

#include <algorithm>

CElidingLabel::CElidingLabel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CElidingLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    UpdateToolTip();
    update();
}

QString CElidingLabel::ShownText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(0, contentsRect().width()));
}

// As high as a line; as wide as the layout gives, whatever the text.
QSize CElidingLabel::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 40, fontMetrics().height() + 2};
}

QSize CElidingLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets the layout shrink the label freely.
    return {0, fontMetrics().height() + 2};
}

void CElidingLabel::UpdateToolTip()
{
    // An empty tool tip removes the one set while the text was too long.
    setToolTip(ShownText() == m_text ? QString() : m_text);
}

void CElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}

void CElidingLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateToolTip();
}
