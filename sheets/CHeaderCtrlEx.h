#pragma once
#include <QHeaderView>

// The header of the interval list, drawn by itself: a light background, one
// border line chosen by the caption's leading hexadecimal digit (1 left,
// 4 right, 2 top, 8 bottom; the first of these found wins), and a caption
// with "\n" in two centred lines, otherwise one line at the bottom.
class CHeaderCtrlEx : public QHeaderView {
    Q_OBJECT
public:
    explicit CHeaderCtrlEx(QWidget* parent = nullptr);

    // Draws one item whose stored caption (flag digit first) is text into rect.
    static void DrawItem(QPainter& painter, const QRect& rect, const QString& text);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
