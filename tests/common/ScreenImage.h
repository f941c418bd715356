#pragma once
// A white picture at a screen's resolution, for drawing a pane on without a
// display.
#include <QImage>

#include <cmath>

inline constexpr double kScreenDpi = 96;

inline QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(kScreenDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}
