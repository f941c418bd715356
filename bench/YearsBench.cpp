// The viewer in this process on a store of years (bench/lazy_store.py makes
// one and runs this): its start until the main window is painted, 表示 of
// the chosen measurement, and two confirmed changes saved (a customer renamed;
// the measurement data file KVZ_YEARS_IMPORT, when given, imported under a
// customer of its own), each once, with the resident memory after it.
// KVZ_YEARS_HOME names the home folder whose DATA/KVZ.DAT is used; the
// changes are saved to that file.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/CKVZViewApp.h"
#include "app/CMainFrame.h"
#include "bench/ProcStatus.h"
#include "bench/QtBenchMain.h"
#include "model/DAT_measure.h"
#include "store/CKVZViewDoc.h"

namespace {

std::unique_ptr<CKVZViewApp>& App()
{
    static std::unique_ptr<CKVZViewApp> app;
    return app;
}

void ResidentMemory(benchmark::State& state)
{
    state.counters["rssMiB"] = static_cast<double>(StatusKiB("VmRSS")) / 1024;
    state.counters["peakMiB"] = static_cast<double>(StatusKiB("VmHWM")) / 1024;
}

void BM_Start(benchmark::State& state)
{
    const char* home = std::getenv("KVZ_YEARS_HOME");
    if (!home)
        std::abort();
    for (auto _ : state) {
        CAppOptions options;
        options.homeDir = QString::fromUtf8(home);
        options.programDir = options.homeDir;
        options.exeName = QStringLiteral("kvzview");
        App() = std::make_unique<CKVZViewApp>(options);
        if (!App()->InitInstance())
            std::abort();
        QApplication::processEvents();
    }
    ResidentMemory(state);
}

void BM_Show(benchmark::State& state)
{
    for (auto _ : state) {
        App()->MainFrame()->OnShow();
        QApplication::processEvents();
    }
    ResidentMemory(state);
}

void BM_RenameCustomerAndSave(benchmark::State& state)
{
    CKVZViewDoc& doc = *App()->Document();
    for (auto _ : state) {
        CCustomer renamed = doc.m_customers.GetAt(0);
        renamed.m_strName = "改名した需要家";
        doc.m_customers.RemoveAt(0);
        doc.m_customers.ElementAt(doc.m_customers.FindOrAdd(renamed.m_strName)) = std::move(renamed);
        if (!doc.CommitStore())
            std::abort();
    }
    ResidentMemory(state);
}

void BM_ImportAndSave(benchmark::State& state)
{
    const char* file = std::getenv("KVZ_YEARS_IMPORT");
    if (!file) {
        state.SkipWithError("KVZ_YEARS_IMPORT names no measurement data file");
        return;
    }
    CKVZViewDoc& doc = *App()->Document();
    for (auto _ : state) {
        CMeasures imported;
        if (!DataFileSerialize(file, imported, false))
            std::abort();
        CCustomer& customer = doc.m_customers.ElementAt(doc.m_customers.FindOrAdd("取込"));
        customer.m_strName = "取込";
        customer.ElementAt(customer.FindOrAdd(imported.m_strName)) = std::move(imported);
        if (!doc.CommitStore())
            std::abort();
    }
    ResidentMemory(state);
}

}  // namespace

BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Show)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenameCustomerAndSave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportAndSave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, {}, [] { App().reset(); });
}
