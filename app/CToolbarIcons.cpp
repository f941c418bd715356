/*
 * Paints the toolbar's pictures with QPainter and picks one by command id. ToolbarIcon hands a
 * paint function to Draw, which supplies a transparent pixmap and wraps the result in an icon. The
 * painters set their own pens and brushes and share no state between calls. Nothing is cached:
 * each call for a known command paints afresh.
 */
#include "app/CToolbarIcons.h"

#include "app/CommandIds.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <functional>

namespace {

using Painting = std::function<void(QPainter&)>;

QIcon Draw(const Painting& paint)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Without antialiasing, one-pixel lines at whole coordinates stay sharp; About turns it on for
    // its circle and text.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paint(painter);
    return QIcon(pixmap);
}

void Sheet(QPainter& p, const QColor& mark)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // An outlined rectangle covers one pixel more than its width and height: 13 from 1 reaches
    // pixel 14, which leaves a margin of one pixel in the 16-pixel picture.
    p.drawRect(1, 1, 13, 13);
    p.setPen(Qt::gray);
    // Lines fall at y = 4, 7, 10 and 13. The marks below start at 5 and 11 and are two pixels
    // high, so each exactly fills the gap between two lines.
    for (int y = 4; y < 14; y += 3)
        p.drawLine(2, y, 13, y);
    p.drawLine(5, 2, 5, 13);
    p.fillRect(7, 5, 5, 2, mark);
    p.fillRect(7, 11, 5, 2, mark);
}

void Axes(QPainter& p)
{
    p.setPen(Qt::black);
    p.drawLine(1, 1, 1, 14);
    p.drawLine(1, 14, 14, 14);
}

void Printer(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(Qt::lightGray);
    p.drawRect(1, 6, 13, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 4);
    p.fillRect(11, 8, 2, 1, Qt::green);
}

void Customer(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 220, 170));
    p.drawEllipse(5, 1, 5, 5);
    p.setBrush(QColor(40, 80, 160));
    p.drawRoundedRect(2, 8, 11, 7, 3, 3);
}

void Environment(QPainter& p)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta};
    p.setPen(Qt::black);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        // i % 2 gives the column and i / 2 the row, so i = 2 (blue) starts at (1, 8). With its
        // outline a square of size 6 covers 7 pixels, so the step of 7 sets the squares side by
        // side without overlap.
        p.drawRect(1 + (i % 2) * 7, 1 + (i / 2) * 7, 6, 6);
    }
}

void DataTransfer(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::lightGray);
    p.drawRect(1, 10, 13, 4);
    p.setBrush(QColor(0, 120, 0));
    // An arrow pointing down, whose tip at (7, 10) meets the top edge of the box. drawPolygon
    // closes the outline from the last point to the first.
    p.drawPolygon(QPolygon({QPoint(5, 1), QPoint(10, 1), QPoint(10, 5), QPoint(13, 5), QPoint(7, 10),
                            QPoint(2, 5), QPoint(5, 5)}));
}

void IntervalGraph(QPainter& p)
{
    Axes(p);
    p.setPen(QPen(Qt::red, 1));
    p.drawPolyline(QPolygon({QPoint(2, 11), QPoint(5, 7), QPoint(8, 9), QPoint(11, 3), QPoint(14, 5)}));
}

void TriggerGraph(QPainter& p)
{
    Axes(p);
    // Each bar's y and height add up to 14, the row of the horizontal axis, so a bar of height h
    // has to start at 14 - h to stand on it.
    p.fillRect(3, 6, 3, 8, Qt::blue);
    p.fillRect(7, 3, 3, 11, QColor(0, 0, 150));
    p.fillRect(11, 8, 3, 6, Qt::blue);
}

// Two recordings over each other on one axis.
void Compare(QPainter& p)
{
    Axes(p);
    p.setPen(QPen(QColor(0, 70, 180), 1));
    p.drawPolyline(QPolygon({QPoint(2, 9), QPoint(5, 6), QPoint(8, 8), QPoint(11, 4), QPoint(14, 5)}));
    // Each point lies three or four pixels below its partner in the first line, which keeps the
    // two lines apart at this size.
    p.setPen(QPen(QColor(220, 70, 0), 1));
    p.drawPolyline(QPolygon({QPoint(2, 12), QPoint(5, 10), QPoint(8, 11), QPoint(11, 8), QPoint(14, 9)}));
}

void About(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::darkBlue);
    p.setBrush(QColor(220, 230, 255));
    p.drawEllipse(1, 1, 13, 13);
    QFont font = p.font();
    // A size in pixels, not points, keeps the text in proportion to the circle whatever the
    // screen's resolution.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

QIcon ToolbarIcon(int commandId)
{
    switch (commandId) {
    case ID_FILE_PRINT: return Draw(Printer);
    case ID_CUSTOMER_INFO: return Draw(Customer);
    case ID_SETT_ENV: return Draw(Environment);
    case ID_DATA_TRANSFER: return Draw(DataTransfer);
    case ID_VIEW_INTV_GRAPH: return Draw(IntervalGraph);
    // Painting passes only the painter, so a lambda supplies the mark colour that Sheet also
    // needs.
    case ID_VIEW_INTV_SHEET: return Draw([](QPainter& p) { Sheet(p, Qt::red); });
    case ID_VIEW_TRIG_GRAPH: return Draw(TriggerGraph);
    case ID_VIEW_TRIG_SHEET: return Draw([](QPainter& p) { Sheet(p, Qt::blue); });
    case ID_DATA_COMPARE: return Draw(Compare);
    case ID_APP_ABOUT: return Draw(About);
    default: return QIcon();
    }
}
