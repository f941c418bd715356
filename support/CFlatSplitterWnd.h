#pragma once
#include <QSplitter>

class QFrame;

// A splitter with a flat look: bars of 5 pixels, a client border of one
// pixel, and panes framed by a one-pixel sunken edge (shadow on the top and
// left, highlight on the bottom and right).
class CFlatSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 5;
    static constexpr int kClientBorder = 1;

    explicit CFlatSplitterWnd(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Gives a pane frame the sunken one-pixel edge.
    static void MakeFlatPane(QFrame& pane);
};
