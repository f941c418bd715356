/*
 * Renders twelve images of a fading ring of dots once, in the constructor, and afterwards only
 * steps an index through them. Draw and Stop reset that index and switch the timer, each timeout
 * runs NextFrame, and the update calls lead to paintEvent, which draws the current image.
 */
#include "CPictureEx.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace {

QImage MakeFrame(int index)
{
    QImage image(CPictureEx::kSide, CPictureEx::kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double centre = CPictureEx::kSide / 2.0;
    const double radius = CPictureEx::kSide * 0.36;
    const double dot = CPictureEx::kSide * 0.09;
    for (int i = 0; i < CPictureEx::kFrameCount; ++i) {
        // The dot of this frame is darkest; the ones behind it fade out.
        const int age = (index - i + CPictureEx::kFrameCount) % CPictureEx::kFrameCount;
        // Runs from 40 to 205: in frame 3, dot 3 has age 0 and shade 40, dot 2 has age 1 and shade
        // 55, and dot 4 has age 11 and shade 205.
        const int shade = 40 + age * 180 / CPictureEx::kFrameCount;
        painter.setBrush(QColor(shade, shade, 255));
        // Sine for x and negated cosine for y put dot 0 at the top and the others clockwise.
        const double angle = 2 * std::numbers::pi * i / CPictureEx::kFrameCount;
        painter.drawEllipse(QPointF(centre + radius * std::sin(angle), centre - radius * std::cos(angle)), dot, dot);
    }
    return image;
}

} // namespace

CPictureEx::CPictureEx(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < kFrameCount; ++i)
        m_frames.push_back(MakeFrame(i));
    setFixedSize(kSide, kSide);
    m_timer.setInterval(kFrameDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CPictureEx::NextFrame);
}

void CPictureEx::Draw()
{
    m_frame = 0;
    m_timer.start();
    update();
}

void CPictureEx::Stop()
{
    m_timer.stop();
    m_frame = 0;
    update();
}

void CPictureEx::NextFrame()
{
    m_frame = (m_frame + 1) % kFrameCount;
    update();
}

void CPictureEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), Frame(m_frame));
}
