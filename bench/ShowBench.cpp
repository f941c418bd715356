// 表示 and closing the data-transfer dialog with OK on a store that holds one
// measurement of 1,000,000 interval rows (about 216 MB in memory), and loading
// that store from its file: time and the peak resident memory each adds. The
// store file is left in <build>/bench-show/DATA for bench/startup_rss.sh. The "Copying" variants make the copies
// the viewer made before the store shared its measurements: 表示 copied the
// measurement into the document, a data transfer copied the whole store four
// times (into a copy, into the dialog, back, into the document).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/ProcStatus.h"
#include "bench/QtBenchMain.h"
#include "dialogs/CDatTensou.h"
#include "store/CKVZViewDoc.h"
#include "store/CStoreFile.h"

namespace {

constexpr int kRows = 1'000'000;

// The growth of the peak resident memory from now on (Linux: writing 5 to
// clear_refs starts the peak afresh at the current size).
class PeakGrowth {
public:
    PeakGrowth()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_startKiB = StatusKiB("VmRSS");
    }
    double MiB() const { return static_cast<double>(StatusKiB("VmHWM") - m_startKiB) / 1024.0; }

private:
    long m_startKiB;
};

CKVZViewDoc& Document()
{
    static CKVZViewDoc* doc = [] {
        const std::filesystem::path dataDir = std::filesystem::path(KVZ_BINARY_DIR) / "bench-show" / "DATA";
        std::filesystem::create_directories(dataDir);
        auto* d = new CKVZViewDoc(dataDir.string());
        CCustomer& customer = d->m_customers.ElementAt(d->m_customers.FindOrAdd("需要家"));
        CMeasures& measures = customer.ElementAt(customer.FindOrAdd("測定"));
        CMeasure& measure = measures.ElementAt(measures.FindOrAdd(CTimeEx(2014, 1, 1, 0, 0, 0)));
        measure.m_bChUse[0] = 1;
        measure.m_intervals.Reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            const CTimeEx at = CTimeEx::FromUnixSeconds(1388534400 + 60LL * r);
            CInterval& row = measure.m_intervals.ElementAt(measure.m_intervals.FindOrAdd(at));
            for (int ch = 0; ch < 8; ++ch)
                row.m_dCur[ch] = row.m_dMin[ch] = row.m_dMax[ch] = r % 1000 + ch;
        }
        if (!d->SaveStore())
            throw std::runtime_error("the benchmark store could not be saved");
        return d;
    }();
    return *doc;
}

// A copy of customers that owns every measurement, as copies were before.
CCustomers DeepCopy(const CCustomers& customers)
{
    CCustomers copy = customers;
    for (int c = 0; c < copy.GetCount(); ++c) {
        CCustomer& customer = copy.ElementAt(c);
        for (int n = 0; n < customer.GetCount(); ++n) {
            CMeasures& measures = customer.ElementAt(n);
            for (int m = 0; m < measures.GetCount(); ++m)
                measures.ElementAt(m);
        }
    }
    return copy;
}

template <class OPERATION>
void MeasurePeak(benchmark::State& state, OPERATION operation)
{
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Document().ClearShownMeasure();
        PeakGrowth growth;
        state.ResumeTiming();
        operation(Document());
        state.PauseTiming();
        peak = std::max(peak, growth.MiB());
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
}

void Show(benchmark::State& state)
{
    MeasurePeak(state, [](CKVZViewDoc& doc) { doc.ShowMeasure(doc.MeasNameAt(0, 0)->ShareAt(0)); });
}

void ShowCopying(benchmark::State& state)
{
    MeasurePeak(state, [](CKVZViewDoc& doc) { doc.ShowMeasure(std::make_shared<CMeasure>(*doc.MeasureAt(0, 0, 0))); });
}

// The hand-over of CMainFrame::OnDataTransfer and the dialog command; the
// store save that follows is the same either way (bench_store).
void DataTransferOk(benchmark::State& state)
{
    MeasurePeak(state, [](CKVZViewDoc& doc) {
        CCustomers copy = doc.m_customers;
        CDatTensou dlg(CCommReadSetup{});
        dlg.m_customers = std::move(copy);
        copy = std::move(dlg.m_customers);
        doc.m_customers = std::move(copy);
    });
}

void DataTransferOkCopying(benchmark::State& state)
{
    MeasurePeak(state, [](CKVZViewDoc& doc) {
        CCustomers copy = DeepCopy(doc.m_customers);
        CDatTensou dlg(CCommReadSetup{});
        dlg.m_customers = DeepCopy(copy);
        copy = DeepCopy(dlg.m_customers);
        doc.m_customers = DeepCopy(copy);
    });
}

void StoreLoad(benchmark::State& state)
{
    const std::string path = Document().StorePath();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PeakGrowth growth;
        state.ResumeTiming();
        {
            CStoreData loaded;
            benchmark::DoNotOptimize(CStoreFile::Load(path, loaded));
            state.PauseTiming();
            peak = std::max(peak, growth.MiB());
        }
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

BENCHMARK(Show)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShowCopying)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DataTransferOk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DataTransferOkCopying)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoreLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, [] { Document(); });
}
