// The print preview over a whole measurement of 100,000 one-minute rows on
// eight channels (about 4,000 pages, all four outputs, A4): preparing the
// job and drawing the first page as the preview does after OK in the range
// dialog, and jumping to the last page; the growth of the peak resident
// memory over what 表示 of the measurement already holds.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <memory>
#include <string>

#include "bench/ProcStatus.h"
#include "bench/QtBenchMain.h"
#include "graphs/CViewIntvalCtrl.h"
#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerCtrl.h"
#include "graphs/CViewTriggerGraph.h"
#include "print/CKVZViewView.h"
#include "print/PageJob.h"
#include "print/CPrintPreview.h"
#include "print/PrintRange.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/CxPageDC.h"

namespace {

constexpr int kRows = 100'000;

// A recording of kRows rows a minute apart, an outage every 20,000 rows.
std::shared_ptr<CMeasure> Recording()
{
    auto m = std::make_shared<CMeasure>();
    for (int& use : m->m_bChUse)
        use = 1;
    m->m_tmStart = CTimeEx(2014, 8, 17, 0, 0, 0);
    for (int r = 0; r < kRows; ++r) {
        const CTimeEx t = m->m_tmStart + CTimeSpanEx::FromSeconds(60LL * r);
        CInterval& row = m->m_intervals.ElementAt(m->m_intervals.FindOrAdd(t));
        row.m_tm = t;
        if (r % 20000 == 10000)
            row.m_nKind = CInterval::kindOutage;
        for (int ch = 0; ch < 8; ++ch) {
            row.m_dCur[ch] = (r * 7 + ch * 13) % 40;
            row.m_dMin[ch] = row.m_dCur[ch] - 1;
            row.m_dMax[ch] = row.m_dCur[ch] + 3;
        }
    }
    m->BuildOutages();
    return m;
}

struct Viewer {
    Viewer() : doc("")
    {
        doc.ShowMeasure(Recording());
        view.SetGraphViews(intervalGraph, triggerGraph);
        doc.UpdateAllViews(nullptr, KVZHint::kShow);
        PrintRange::Available(doc.ShownMeasure(), doc.m_tmPrintFrom, doc.m_tmPrintTo);
        paper.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        paper.setResolution(600);
    }
    CKVZViewDoc doc;
    CViewIntvalGraph intervalGraph{doc};
    CViewTriggerGraph triggerGraph{doc};
    CViewIntvalCtrl intervalCtrl{doc};
    CViewTriggerCtrl triggerCtrl{doc};
    CKVZViewView view{doc};
    QPdfWriter paper{QString{}};
};

Viewer* g_viewer = nullptr;
long g_shownKiB = 0;

QImage PageImage(Viewer& v, int page)
{
    const CxRect rc = CxPageDC::PageRectOf(v.paper);
    std::string error;
    CPrintPreview preview(v.view.PageCount(), QSizeF(rc.Width(), rc.Height()),
                          [&v](QImage& image, int p) { PageJob::DrawPageOn(v.view, image, p); }, {});
    preview.resize(720, 900);
    preview.ShowPage(page);
    return preview.PageImage();
}

void FirstPage(benchmark::State& state)
{
    Viewer& v = *g_viewer;
    for (auto _ : state) {
        std::string error;
        if (!PageJob::Prepare(v.view, v.paper, &error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(PageImage(v, 1));
    }
    state.counters["pages"] = v.view.PageCount();
    state.counters["peak_over_shown_MB"] = static_cast<double>(StatusKiB("VmHWM") - g_shownKiB) / 1024.0;
}
BENCHMARK(FirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void LastPage(benchmark::State& state)
{
    Viewer& v = *g_viewer;
    std::string error;
    PageJob::Prepare(v.view, v.paper, &error);
    for (auto _ : state)
        benchmark::DoNotOptimize(PageImage(v, v.view.PageCount()));
    state.counters["peak_over_shown_MB"] = static_cast<double>(StatusKiB("VmHWM") - g_shownKiB) / 1024.0;
}
BENCHMARK(LastPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, [] {
        g_viewer = new Viewer;
        g_shownKiB = StatusKiB("VmHWM");
    });
}
