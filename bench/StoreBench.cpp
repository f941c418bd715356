// Loading and saving a store file of over 100 MB, beside the plain reading
// and copying of the same file (what cat and cp do) as yardsticks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "bench/StoreLoad.h"
#include "store/CStoreFile.h"

namespace fs = std::filesystem;

namespace {

// 50 measurement names of 10 measurements of 1000 interval rows each:
// about 500,000 rows of 206 bytes.
CStoreData BigStore()
{
    CStoreData data;
    CCustomer& customer = data.m_customers.ElementAt(data.m_customers.FindOrAdd("需要家"));
    for (int n = 0; n < 50; ++n) {
        CMeasures& measures = customer.ElementAt(customer.FindOrAdd("測定" + std::to_string(n)));
        for (int m = 0; m < 10; ++m) {
            // One measurement a month, January to October, so the ten start times under a name
            // differ.
            CMeasure& measure = measures.ElementAt(measures.FindOrAdd(CTimeEx(2014, 1 + m, 1, 0, 0, 0)));
            measure.m_bChUse[0] = 1;
            for (int r = 0; r < 1000; ++r) {
                // Spreads r over quarter hours, 96 to a day, so every row has its own time: r = 97
                // is day 2 at 00:15, and the last, r = 999, is day 11 at 09:45, which exists in
                // every month.
                CInterval& row = measure.m_intervals.ElementAt(
                    measure.m_intervals.FindOrAdd(CTimeEx(2014, 1 + m, 1 + r / 96, (r / 4) % 24, 15 * (r % 4), 0)));
                for (int ch = 0; ch < 8; ++ch)
                    row.m_dCur[ch] = row.m_dMin[ch] = row.m_dMax[ch] = r + ch;
            }
        }
    }
    return data;
}

const std::string& StorePath()
{
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; the static keeps the store from being built and saved again each time.
    static const std::string path = [] {
        const fs::path dir = fs::path(KVZ_BINARY_DIR) / "bench-store";
        fs::create_directories(dir);
        CStoreData data = BigStore();
        const std::string p = (dir / "KVZ.DAT").string();
        static_cast<void>(CStoreFile::Save(p, data));
        return p;
    }();
    return path;
}

void BM_StoreLoad(benchmark::State& state)
{
    // The path is an argument, so a first call builds the store before the timed loop starts.
    LoadStoreEachIteration(state, StorePath());
}

void BM_StoreSave(benchmark::State& state)
{
    const std::string& path = StorePath();
    CStoreData data;
    // Loaded once, outside the timing, so the loop measures saving alone.
    CStoreFile::Load(path, data);
    // A separate target leaves the shared store file untouched for the other benchmarks.
    const std::string target = path + ".saved";
    for (auto _ : state)
        benchmark::DoNotOptimize(CStoreFile::Save(target, data));
    // Counts the source file's size for each save, which puts the rate on the same scale as the
    // load and the two yardsticks.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
    fs::remove(target);
}

// What cat FILE >/dev/null does.
void BM_CatBaseline(benchmark::State& state)
{
    const std::string& path = StorePath();
    // 128 KiB, allocated once so that the loop times only the file calls.
    std::vector<char> buffer(1 << 17);
    for (auto _ : state) {
        // Opened anew each iteration so that reading starts at offset 0; read returns 0 at the end
        // of the file, which ends the inner loop.
        const int fd = ::open(path.c_str(), O_RDONLY);
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
}

// What cp FILE COPY does.
void BM_CopyBaseline(benchmark::State& state)
{
    const std::string& path = StorePath();
    const std::string target = path + ".copy";
    // From the second iteration on the copy already exists, and without overwrite_existing
    // copy_file would report an error.
    for (auto _ : state)
        fs::copy_file(path, target, fs::copy_options::overwrite_existing);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
    fs::remove(target);
}

}  // namespace

// Wall time also counts waiting for the disk, which CPU time would leave out. All four run for at
// least two seconds on the same clock, so their rates can be compared.
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_CatBaseline)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

BENCHMARK_MAIN();
