#pragma once

// Points and rectangles in logical units. A rectangle is (left, top, right,
// bottom); in the 0.1 mm mapping y grows upward, so top is above bottom and
// top > bottom.
struct CxPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CxPoint&, const CxPoint&) = default;
};

// A point between logical units, for traces that must not snap to the
// logical grid on fine devices (one 0.1 mm unit is 2.4 pixels at 600 dpi).
struct CxPointF {
    double x = 0;
    double y = 0;
    friend bool operator==(const CxPointF&, const CxPointF&) = default;
};

// One straight line of a batch drawn by CxDC::Lines.
struct CxSegment {
    CxPoint from;
    CxPoint to;
    friend bool operator==(const CxSegment&, const CxSegment&) = default;
};

struct CxSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CxSize&, const CxSize&) = default;
};

struct CxRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const CxRect&, const CxRect&) = default;
    int Width() const { return right - left; }
    int Height() const { return top - bottom; }
};

// A rectangle with fractional edges in logical units: how a clip given in
// device pixels is kept, so that it follows the mapping exactly.
struct CxRectF {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    friend bool operator==(const CxRectF&, const CxRectF&) = default;
};
