#pragma once
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

// A small animated picture: a ring of dots with one bright dot going round,
// drawn in code. Plays its frames one after another on a timer until
// stopped; shows the first frame while stopped.
class CPictureEx : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 12;
    static constexpr int kFrameDelayMs = 80;
    static constexpr int kSide = 32;

    explicit CPictureEx(QWidget* parent = nullptr);

    void Draw();  // starts the animation from the first frame
    void Stop();
    bool IsPlaying() const { return m_timer.isActive(); }
    int CurrentFrame() const { return m_frame; }
    const QImage& Frame(int index) const { return m_frames.at(static_cast<std::size_t>(index)); }

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void NextFrame();

    std::vector<QImage> m_frames;
    QTimer m_timer;
    int m_frame = 0;
};
