// What a paint of the interval graph costs on a 1920 x 1080 image with all
// eight channels shown with their minimum and maximum marks: at zoom 1 with
// 1,000 rows and with 1,000,000 rows (about two years at one-minute
// intervals), and on the million rows one step of the zoom bar, one page of
// the time bar and one zoom step of the +/- keys (0.75 or 4/3 of the
// window), each with the paint that follows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>

#include <cmath>
#include <memory>
#include <utility>

#include "bench/QtBenchMain.h"
#include "graphs/CViewIntvalGraph.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "tests/common/GeneratedIntervals.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A document showing `rows` generated rows and the interval graph over it.
struct Shown {
    explicit Shown(int rows)
    {
        auto measure = std::make_shared<CMeasure>();
        FillGeneratedIntervals(measure->m_intervals, rows);
        for (int& used : measure->m_bChUse)
            used = 1;
        doc.ShowMeasure(std::move(measure));
        doc.UpdateAllViews(nullptr, KVZHint::kShow);
    }
    CKVZViewDoc doc{"/nonexistent"};
    CViewIntvalGraph view{doc};
};

Shown& ShownRows(int rows)
{
    static std::unique_ptr<Shown> thousand;
    static std::unique_ptr<Shown> million;
    std::unique_ptr<Shown>& shown = rows <= 1000 ? thousand : million;
    if (!shown)
        shown = std::make_unique<Shown>(rows);
    return *shown;
}

void Paint(CViewIntvalGraph& view, QImage& image)
{
    image.fill(Qt::white);
    view.DrawOnImage(image);
}

QImage ScreenImage()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = static_cast<int>(std::lround(96 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

void BM_PaintZoomOne(benchmark::State& state)
{
    CViewIntvalGraph& view = ShownRows(static_cast<int>(state.range(0))).view;
    view.OnHScroll(CGraphPane::kThumbPosition, 1, view.ZoomBar());
    QImage image = ScreenImage();
    for (auto _ : state)
        Paint(view, image);
    state.counters["rows"] = static_cast<double>(state.range(0));
}

CViewIntvalGraph& MiddleZoomOfMillion()
{
    CViewIntvalGraph& view = ShownRows(1000000).view;
    QScrollBar* zoom = view.ZoomBar();
    view.OnHScroll(CGraphPane::kThumbPosition, (zoom->minimum() + zoom->maximum()) / 2, zoom);
    return view;
}

// One step of bar with code, then the paint, each time back the other way
// (with back) so the window stays.
void StepAndPaint(benchmark::State& state, CViewIntvalGraph& view, QScrollBar* bar, int code, int back)
{
    QImage image = ScreenImage();
    for (auto _ : state) {
        view.OnHScroll(code, 0, bar);
        Paint(view, image);
        std::swap(code, back);
    }
}

// From the middle zoom position, in and out by turns.
void BM_ZoomStepAndPaint(benchmark::State& state)
{
    CViewIntvalGraph& view = MiddleZoomOfMillion();
    StepAndPaint(state, view, view.ZoomBar(), CGraphPane::kLineRight, CGraphPane::kLineLeft);
}

// At the middle zoom, from the middle of the time bar, right and left by turns.
void BM_PageStepAndPaint(benchmark::State& state)
{
    CViewIntvalGraph& view = MiddleZoomOfMillion();
    QScrollBar* time = view.TimeBar();
    view.OnHScroll(CGraphPane::kThumbPosition, time->maximum() / 2, time);
    StepAndPaint(state, view, time, CGraphPane::kPageRight, CGraphPane::kPageLeft);
}

// From the middle zoom position, + and - by turns.
void BM_KeyZoomStepAndPaint(benchmark::State& state)
{
    CViewIntvalGraph& view = MiddleZoomOfMillion();
    QImage image = ScreenImage();
    int key = Qt::Key_Plus;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        Paint(view, image);
        key = key == Qt::Key_Plus ? Qt::Key_Minus : Qt::Key_Plus;
    }
}

} // namespace

BENCHMARK(BM_PaintZoomOne)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageStepAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyZoomStepAndPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
