// Building the min/max pyramid of a measurement of 1,000,000 one-minute rows
// (about two years), beside loading a store that holds that measurement: the
// pyramid is built when a measurement is shown, so it should cost no more
// than reading it. And what a graph of 1920 columns asks of it per paint.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "model/CIntervalPyramid.h"
#include "bench/StoreLoad.h"
#include "store/CStoreFile.h"
#include "tests/common/GeneratedIntervals.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 1920;

const CIntervals& MillionRows()
{
    static const CIntervals rows = [] {
        CIntervals generated;
        FillGeneratedIntervals(generated, kRows);
        return generated;
    }();
    return rows;
}

const std::string& StorePath()
{
    static const std::string path = [] {
        const fs::path dir = fs::path(KVZ_BINARY_DIR) / "bench-pyramid";
        fs::create_directories(dir);
        CStoreData data;
        CCustomer& customer = data.m_customers.ElementAt(data.m_customers.FindOrAdd("需要家"));
        CMeasures& measures = customer.ElementAt(customer.FindOrAdd("測定"));
        CMeasure& measure = measures.ElementAt(measures.FindOrAdd(CTimeEx(2014, 1, 1, 0, 0, 0)));
        for (int& used : measure.m_bChUse)
            used = 1;
        measure.m_intervals = MillionRows();
        const std::string p = (dir / "KVZ.DAT").string();
        static_cast<void>(CStoreFile::Save(p, data));
        return p;
    }();
    return path;
}

void BM_PyramidBuild(benchmark::State& state)
{
    const CIntervals& rows = MillionRows();
    CIntervalPyramid pyramid;
    for (auto _ : state) {
        pyramid.Build(rows);
        benchmark::DoNotOptimize(pyramid.MemoryBytes());
    }
    state.counters["rows"] = kRows;
    state.counters["pyramid_MB"] = static_cast<double>(pyramid.MemoryBytes()) / 1e6;
    state.counters["rows_MB"] = static_cast<double>(kRows) * sizeof(CInterval) / 1e6;
}

void BM_StoreLoadMillionRows(benchmark::State& state)
{
    LoadStoreEachIteration(state, StorePath());
}

// Every column's envelope of the 24 series and its break flag, for a window
// of state.range(0) rows in the middle of the measurement.
void BM_PyramidColumns(benchmark::State& state)
{
    const CIntervals& rows = MillionRows();
    CIntervalPyramid pyramid;
    pyramid.Build(rows);
    const int window = static_cast<int>(state.range(0));
    const int start = (kRows - window) / 2;
    for (auto _ : state) {
        double sum = 0;
        for (int column = 0; column < kColumns; ++column) {
            const int first = start + static_cast<int>(static_cast<int64_t>(window) * column / kColumns);
            const int last = start + static_cast<int>(static_cast<int64_t>(window) * (column + 1) / kColumns);
            for (int channel = 0; channel < 8; ++channel) {
                for (int field = 0; field < 3; ++field)
                    sum += pyramid.Range(channel, field, first, last).hi;
            }
            sum += pyramid.HasBreak(first, last) ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_PyramidBuild)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_StoreLoadMillionRows)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_PyramidColumns)->Arg(kRows)->Arg(kRows / 16)->Arg(kColumns * 64)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
