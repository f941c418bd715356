#pragma once
// A white image of a given resolution for drawing tests, with counts of the
// pixels that are no longer white.
#include <QImage>

#include <cmath>
#include <utility>

class ImageCanvas {
public:
    ImageCanvas(int width, int height, double dpi, double pixelRatio = 1.0) : m_image(width, height, QImage::Format_RGB32)
    {
        const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
        m_image.setDotsPerMeterX(dotsPerMeter);
        m_image.setDotsPerMeterY(dotsPerMeter);
        m_image.setDevicePixelRatio(pixelRatio);
        m_image.fill(Qt::white);
    }
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

    // Rows that hold at least one non-white pixel, first and last (-1 if none).
    std::pair<int, int> InkRows() const
    {
        int first = -1;
        int last = -1;
        for (int y = 0; y < m_image.height(); ++y) {
            if (InkInRow(y) > 0) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        return {first, last};
    }
    int InkInRow(int y) const
    {
        int count = 0;
        for (int x = 0; x < m_image.width(); ++x)
            count += IsInk(x, y) ? 1 : 0;
        return count;
    }
    // Columns that hold at least one non-white pixel, first and last (-1 if none).
    std::pair<int, int> InkColumns() const
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < m_image.width(); ++x) {
            for (int y = 0; y < m_image.height(); ++y) {
                if (IsInk(x, y)) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }
    bool IsInk(int x, int y) const { return m_image.pixel(x, y) != qRgb(255, 255, 255); }

private:
    QImage m_image;
};
