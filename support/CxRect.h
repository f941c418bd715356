#pragma once

// Points and rectangles in logical units. A rectangle is (left, top, right,
// bottom); in the 0.1 mm mapping y grows upward, so top is above bottom and
// top > bottom.
struct CxPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CxPoint&, const CxPoint&) = default;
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
