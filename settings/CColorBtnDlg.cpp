/*
 * Shows the shared palette as a grid of cells in a frameless popup and returns the chosen cell.
 * Once shown and placed, the popup grabs the mouse: a press outside cancels it, and presses and
 * releases inside are passed on to the child under the pointer. A cell click closes it directly,
 * while the other button first runs a colour chooser, for which the grab is given up. m_bCaptured
 * records whether the grab is held, and done() drops it however the dialog ends.
 */
#include "settings/CColorBtnDlg.h"

#include "settings/CColorPalette.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// One palette cell: a flat square of its palette colour.
class CColorCell : public QAbstractButton {
public:
    CColorCell(int cell, QWidget* parent)
        : QAbstractButton(parent)
        , m_nCell(cell)
    {
        // Cell 0 is named "5101" and cell 19 "5120".
        setObjectName(QString::number(CColorBtnDlg::kFirstCellId + cell));
        setFixedSize(18, 18);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is looked up at each paint, so a cell replaced through the chooser shows its
        // new colour.
        painter.fillRect(rect().adjusted(0, 0, 1, 1), CColorPalette::Shared().ColorAt(m_nCell));
    }

private:
    int m_nCell;
};

}

CColorBtnDlg::CColorBtnDlg(QWidget* owner, const QColor& current)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_pOwner(owner)
    , m_current(current)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    for (int cell = 0; cell < CColorPalette::kCells; ++cell) {
        auto* button = new CColorCell(cell, this);
        // Four cells to a row: cell 6 lands in row 1, column 2. The twenty cells fill rows 0 to 4,
        // and the other button spans row 5.
        grid->addWidget(button, cell / 4, cell % 4);
        connect(button, &QAbstractButton::clicked, this,
                [this, cell] { OnSelectColor(kFirstCellId + cell); });
    }
    auto* other = new QPushButton(QStringLiteral("その他の色..."), this);
    other->setObjectName(QString::number(kOtherId));
    other->setAutoDefault(false);
    grid->addWidget(other, CColorPalette::kCells / 4, 0, 1, 4);
    connect(other, &QPushButton::clicked, this, &CColorBtnDlg::OnOther);
}

void CColorBtnDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placing and grabbing wait until the base class has handled the show, as Qt lets only visible
    // widgets grab the mouse.
    PlaceAtOwner();
    CaptureMouse();
}

// Top-left at the owner's bottom-left; above the owner when the screen ends
// below, shifted left when it ends to the right.
void CColorBtnDlg::PlaceAtOwner()
{
    // The placement below uses size(), so the layout's final size must be settled first.
    adjustSize();
    const QPoint ownerTopLeft = m_pOwner->mapToGlobal(QPoint(0, 0));
    QRect placed(QPoint(ownerTopLeft.x(), ownerTopLeft.y() + m_pOwner->height()), size());
    const QRect screen = m_pOwner->screen()->geometry();
    // With the owner's top at 1000 and height 22, a popup 130 high would reach 1151; on a screen
    // ending at 1079 it moves to rows 870 to 999.
    if (placed.bottom() > screen.bottom())
        placed.moveBottom(ownerTopLeft.y() - 1);
    if (placed.right() > screen.right())
        placed.moveRight(screen.right());
    move(placed.topLeft());
}

void CColorBtnDlg::CaptureMouse()
{
    grabMouse();
    m_bCaptured = true;
}

// May be called repeatedly: a cell click releases here and again through done(), and the flag
// makes the second call do nothing.
void CColorBtnDlg::ReleaseMouse()
{
    if (m_bCaptured)
        releaseMouse();
    m_bCaptured = false;
}

void CColorBtnDlg::mousePressEvent(QMouseEvent* event)
{
    // Because of the grab, presses elsewhere arrive here too, with positions outside the popup's
    // rectangle.
    if (!rect().contains(event->position().toPoint())) {
        ReleaseMouse();
        reject();
        return;
    }
    ForwardToChild(event);
}

void CColorBtnDlg::mouseReleaseEvent(QMouseEvent* event)
{
    ForwardToChild(event);
}

// While the popup holds the mouse its cells see no clicks of their own.
void CColorBtnDlg::ForwardToChild(QMouseEvent* event)
{
    QWidget* child = childAt(event->position().toPoint());
    // The gaps between cells have no child, so a click there leaves the popup open.
    if (!child)
        return;
    // The child expects positions relative to itself. Both press and release are forwarded because
    // a button needs the pair to report a click.
    const QPointF local = child->mapFrom(this, event->position());
    QMouseEvent forwarded(event->type(), local, event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(child, &forwarded);
}

void CColorBtnDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CColorBtnDlg::OnSelectColor(int id)
{
    // The ID is turned back into a cell index: 5107 gives 6.
    m_nChosen = id - kFirstCellId;
    CColorPalette::Shared().Choose(m_nChosen);
    ReleaseMouse();
    accept();
}

void CColorBtnDlg::OnOther()
{
    // With the grab still held, the chooser would not get its own mouse clicks.
    ReleaseMouse();
    QColorDialog chooser(m_current, this);
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted) {
        // Cancelling the chooser returns to the open popup, which needs the mouse again to notice
        // clicks outside it.
        CaptureMouse();
        return;
    }
    m_nChosen = CColorPalette::Shared().ChooseOther(chooser.selectedColor());
    accept();
}

// accept() and reject() both end here, Escape included, so the grab cannot outlast the popup.
void CColorBtnDlg::done(int result)
{
    ReleaseMouse();
    QDialog::done(result);
}
