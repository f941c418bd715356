#pragma once
#include "CxDrawTypes.h"

#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <array>
#include <unordered_map>

// Small images of marks, each drawn once with the painter's own vector
// primitives and then stamped wherever the same mark goes. A mark is known by
// its shape as the device rounds it (a circle's device box, a triangle's
// device corners relative to its apex), its pen and its brush, all in device
// pixels: the same rounded shape drawn by the same rasteriser one whole pixel
// further on covers the same pixels shifted by that pixel, so a stamp paints
// exactly what the vector shape would. Colours are part of the key, so a
// change of colour makes new stamps; the images stay for the thread's life
// (a few hundred bytes each, dropped wholesale past kMaxStamps).
class CxMarkStamps {
public:
    // A circle in the device box, or a closed triangle through the corners.
    struct Shape {
        CxMarkShape kind = CxMarkShape::Circle;
        QRect box;                    // circle
        std::array<QPoint, 3> corners;  // triangle: apex, then the base corners
    };

    // The stamp for shape drawn with pen and brush, and where its top-left
    // pixel goes on the device.
    static const QImage& Stamp(const Shape& shape, const QPen& pen, const QBrush& brush, QPoint& topLeft);

private:
    struct Key {
        CxMarkShape kind;
        std::array<int, 4> geometry;
        int penWidth;
        QRgb penColour;
        bool brushNull;
        QRgb brushColour;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        QImage image;
        QPoint offset;  // from the shape's reference point to the image's top-left pixel
    };
    static constexpr std::size_t kMaxStamps = 4096;

    static Entry Make(const Shape& shape, const QPen& pen, const QBrush& brush);
};
