// Opening a place's trend over its whole history: one place of 100
// recordings of 30,000 one-minute rows (a store file of about 650 MB, made
// in a temporary folder and removed at the end), beside loading that store.
// KVZ_TREND_RECORDINGS sets another number of recordings for a quicker run.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "bench/ProcStatus.h"
#include "bench/QtBenchMain.h"
#include "bench/StoreLoad.h"
#include "compare/CStatsTable.h"
#include "compare/CTrendPane.h"
#include "store/CStoreFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 30000;
const std::string kCustomer = "需要家";
const std::string kPlace = "第１変電室";

int Recordings()
{
    const char* count = std::getenv("KVZ_TREND_RECORDINGS");
    return count && std::atoi(count) > 0 ? std::atoi(count) : 100;
}

// Recording k starts 25 days after recording k - 1 and runs 30,000 minutes
// (about 21 days), every channel enabled, levels slowly rising.
void FillPlace(CStoreData& data, int recordings)
{
    CCustomer& customer = data.m_customers.ElementAt(data.m_customers.FindOrAdd(kCustomer));
    customer.m_strName = kCustomer;
    CMeasures& place = customer.ElementAt(customer.FindOrAdd(kPlace));
    place.m_strName = kPlace;
    for (int k = 0; k < recordings; ++k) {
        const CTimeEx start = CTimeEx(2015, 1, 1, 0, 0, 0) + CTimeSpanEx::FromSeconds(int64_t{k} * 25 * 86400);
        CMeasure& m = place.ElementAt(place.FindOrAdd(start));
        std::fill(std::begin(m.m_bChUse), std::end(m.m_bChUse), 1);
        m.m_intervals.Reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            CInterval row;
            row.m_tm = start + CTimeSpanEx::FromSeconds(int64_t{r} * 60);
            for (int ch = 0; ch < 8; ++ch) {
                const double level = 5 + 4 * ch + 0.05 * k + 3 * std::sin(r / 700.0 + ch);
                row.m_dCur[ch] = level;
                row.m_dMin[ch] = level - 1;
                row.m_dMax[ch] = level + 2 + (r % 1440 == 600 ? 10 : 0);
            }
            m.m_intervals.Put(row);
        }
    }
}

struct Fixture {
    fs::path dir;
    std::string path;
    CStoreData store;  // loaded from the file, as the viewer has it
    long rssBeforeKiB = 0;
    long rssLoadedKiB = 0;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void Prepare()
{
    Fixture& f = Shared();
    f.dir = fs::temp_directory_path() / ("kvz_trend_bench_" + std::to_string(::getpid()));
    fs::create_directories(f.dir);
    f.path = (f.dir / "KVZ.DAT").string();
    {
        CStoreData made;
        FillPlace(made, Recordings());
        if (!CStoreFile::Save(f.path, made))
            std::abort();
    }
    f.rssBeforeKiB = StatusKiB("VmRSS");
    if (!CStoreFile::Load(f.path, f.store))
        std::abort();
    f.rssLoadedKiB = StatusKiB("VmRSS");
}

void Finish()
{
    fs::remove_all(Shared().dir);
}

// The window's caches, kept for the run.
struct Caches {
    CDailySummaryCache summaries;
    CRecordingStatsCache stats;
};

// Opens the trend tab as the window does: the pane on the place, painted
// once, and the statistics table under it.
void OpenAndPaint(Caches& caches)
{
    CTrendPane pane(Shared().store, caches.summaries);
    pane.resize(1200, 600);
    pane.SetPlace(kCustomer, kPlace);
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    pane.render(&image);
    benchmark::DoNotOptimize(image.bits());
    CStatsTable table(Shared().store, caches.stats);
    table.SetPlace(kCustomer, kPlace, pane.Channels());
    benchmark::DoNotOptimize(table.Rows().data());
}

void BM_StoreLoad(benchmark::State& state)
{
    LoadStoreEachIteration(state, Shared().path);
    state.counters["MB"] = static_cast<double>(fs::file_size(Shared().path)) / 1e6;
    state.counters["recordings"] = Recordings();
}

// Every daily summary and every recording's figures computed (empty
// caches), then the first paint.
void BM_TrendFirstOpening(benchmark::State& state)
{
    ResetPeak();
    const long before = StatusKiB("VmRSS");
    for (auto _ : state) {
        Caches caches;
        OpenAndPaint(caches);
    }
    // The peak the openings reached, above what the process held before.
    state.counters["peakGrowthMB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024;
}

// The summaries kept from an opening before.
void BM_TrendLaterOpening(benchmark::State& state)
{
    Caches caches;
    OpenAndPaint(caches);
    for (auto _ : state)
        OpenAndPaint(caches);
    // What the cache holds: each recording's days.
    const CMeasures& place = *FindPlace(Shared().store.m_customers, kCustomer, kPlace);
    size_t bytes = 0;
    for (int i = 0; i < place.GetCount(); ++i)
        bytes += sizeof(CDailySummary) + caches.summaries.Get(place, i)->m_days.capacity() * sizeof(CDayValues) +
                 sizeof(CRecordingFigures) +
                 caches.stats.Get(place, i)->m_channels.capacity() * sizeof(CChannelStats);
    state.counters["summaryKB"] = static_cast<double>(bytes) / 1024;
}

// At the interval graph benchmark's size, every channel shown.
void BM_TrendPaint(benchmark::State& state)
{
    CDailySummaryCache cache;
    CTrendPane pane(Shared().store, cache);
    pane.resize(1920, 1080);
    pane.SetPlace(kCustomer, kPlace);
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pane.SetChannels(pane.Channels());  // the picture drawn again
        pane.render(&image);
    }
    // KVZ_TREND_PICTURE=FILE.png keeps the picture for a look.
    if (const char* picture = std::getenv("KVZ_TREND_PICTURE"))
        image.save(QString::fromUtf8(picture));
}

void BM_ViewerMemory(benchmark::State& state)
{
    for (auto _ : state) {
    }
    state.counters["rssBeforeLoadMB"] = static_cast<double>(Shared().rssBeforeKiB) / 1024;
    state.counters["rssLoadedMB"] = static_cast<double>(Shared().rssLoadedKiB) / 1024;
}

} // namespace

BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TrendFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TrendLaterOpening)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrendPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewerMemory)->Iterations(1);

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, Prepare, Finish);
}
