/*
 * Sets up a splitter with fixed bar and border widths, whose panes cannot be collapsed by dragging
 * and resize while the bar moves.
 */
#include "CFlatSplitterWnd.h"

#include <QFrame>

CFlatSplitterWnd::CFlatSplitterWnd(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(kBarWidth);
    setContentsMargins(kClientBorder, kClientBorder, kClientBorder, kClientBorder);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
}

void CFlatSplitterWnd::MakeFlatPane(QFrame& pane)
{
    pane.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane.setLineWidth(1);
}
