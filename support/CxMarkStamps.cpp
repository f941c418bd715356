/*
 * Looks a mark up by its size, pen and brush in a per-thread map, renders it into a transparent
 * image on a miss, and returns the image with the pixel to put it at. Position is kept out of the
 * key: geometry is taken relative to a reference point, and the entry holds the offset from that
 * point to the image's corner, so one image serves every place.
 */
#include "CxMarkStamps.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <functional>

namespace {

// The point a shape's pixels are placed from: the box's corner, the apex.
QPoint Reference(const CxMarkStamps::Shape& shape)
{
    return shape.kind == CxMarkShape::Circle ? shape.box.topLeft() : shape.corners[0];
}

QRect Bounds(const CxMarkStamps::Shape& shape)
{
    if (shape.kind == CxMarkShape::Circle)
        return shape.box;
    const auto& c = shape.corners;
    const int left = std::min({c[0].x(), c[1].x(), c[2].x()});
    const int right = std::max({c[0].x(), c[1].x(), c[2].x()});
    const int top = std::min({c[0].y(), c[1].y(), c[2].y()});
    const int bottom = std::max({c[0].y(), c[1].y(), c[2].y()});
    // QRect includes both corner points: x from 2 to 6 gives a width of 5.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

std::size_t CxMarkStamps::KeyHash::operator()(const Key& key) const
{
    std::size_t h = static_cast<std::size_t>(key.kind);
    const auto mix = [&h](std::size_t v) { h = h * 1000003u ^ v; };
    for (const int g : key.geometry)
        mix(static_cast<std::size_t>(g));
    mix(static_cast<std::size_t>(key.penWidth));
    mix(key.penColour);
    mix(key.brushNull);
    mix(key.brushColour);
    return h;
}

CxMarkStamps::Entry CxMarkStamps::Make(const Shape& shape, const QPen& pen, const QBrush& brush)
{
    // Room for the pen on every side, and a pixel more for its rounding.
    const int margin = pen.width() + 2;
    // A 5 by 5 circle box with a pen 1 wide gets a margin of 3, hence an 11 by 11 image and an
    // offset of (-3, -3).
    const QRect bounds = Bounds(shape).adjusted(-margin, -margin, margin, margin);
    Entry entry;
    entry.image = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    entry.image.fill(Qt::transparent);
    entry.offset = bounds.topLeft() - Reference(shape);
    QPainter painter(&entry.image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(brush);
    const QPoint shift = -bounds.topLeft();
    if (shape.kind == CxMarkShape::Circle) {
        painter.drawEllipse(shape.box.translated(shift));
    } else {
        const QPoint points[4] = {shape.corners[0] + shift, shape.corners[1] + shift, shape.corners[2] + shift,
                                  shape.corners[0] + shift};
        painter.drawPolyline(points, 4);
    }
    return entry;
}

const QImage& CxMarkStamps::Stamp(const Shape& shape, const QPen& pen, const QBrush& brush, QPoint& topLeft)
{
    thread_local std::unordered_map<Key, Entry, KeyHash> stamps;
    const QPoint reference = Reference(shape);
    // The pen's style is not in the key, so callers must pass solid pens only;
    // CxPainterDC::DoMarks sends other styles to its base class.
    Key key{shape.kind, {}, pen.width(), pen.color().rgba(), brush.style() == Qt::NoBrush, brush.color().rgba()};
    if (shape.kind == CxMarkShape::Circle) {
        key.geometry = {shape.box.width(), shape.box.height(), 0, 0};
    } else {
        const QPoint a = shape.corners[1] - reference;
        const QPoint b = shape.corners[2] - reference;
        key.geometry = {a.x(), a.y(), b.x(), b.y()};
    }
    auto found = stamps.find(key);
    if (found == stamps.end()) {
        // Clearing comes before the insert so that the new entry survives. It also ends the image
        // references handed out earlier, so a caller must use its stamp before asking for the
        // next.
        if (stamps.size() >= kMaxStamps)
            stamps.clear();
        found = stamps.emplace(key, Make(shape, pen, brush)).first;
    }
    topLeft = reference + found->second.offset;
    return found->second.image;
}
