// The two sheets on a measurement of a million interval rows: refreshing,
// painting the first and the last screen, the memory a switch to a sheet
// pane takes, and `kvztool sheet` against `kvztool parse --summary`.
#include "bench/QtBenchMain.h"
#include "app/CKVZViewApp.h"
#include "app/CMainFrame.h"
#include "sheets/CViewIntvalSheet.h"
#include "sheets/CViewTriggerSheet.h"
#include "sheets/CxListCtrl.h"
#include "sheets/SheetStatics.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "tools/Command.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace {

constexpr int kMillion = 1000000;

// Rows every 15 minutes on all eight channels, an outage and its recovery
// every 10,000 rows, and a trigger every 10 rows, every third group merged
// with the trigger of another channel. The groups are laid out directly:
// the grouping itself is quadratic by design and not what is measured. The
// rows start after 2012, where the graphs' time axis begins (earlier times
// would bring up the graph's notice).
const CMeasure& BigMeasure(int rows)
{
    static std::map<int, std::unique_ptr<CMeasure>> made;
    std::unique_ptr<CMeasure>& measure = made[rows];
    if (measure)
        return *measure;
    measure = std::make_unique<CMeasure>();
    CMeasure& m = *measure;
    const CTimeEx start(2013, 1, 1, 0, 0, 0);
    m.m_tmStart = start;
    for (int ch = 0; ch < 8; ++ch)
        m.m_bChUse[ch] = 1;
    m.m_intervals.Reserve(rows);
    for (int r = 0; r < rows; ++r) {
        CInterval row;
        row.m_tm = start + CTimeSpanEx::FromSeconds(900LL * r);
        row.m_nKind = r % 10000 == 5000 ? CInterval::kindOutage : r % 10000 == 5001 ? CInterval::kindRecovery : 0;
        for (int ch = 0; ch < 8; ++ch) {
            row.m_dCur[ch] = (r * 7 + ch * 13) % 300 + 0.5;
            row.m_dMin[ch] = row.m_dCur[ch] / 2;
            row.m_dMax[ch] = row.m_dCur[ch] * 2;
        }
        m.m_intervals.Put(row);
    }
    for (int r = 5; r < rows; r += 10) {
        CTrigger trigger;
        trigger.m_nNo = r;
        trigger.m_nChOccur = trigger.m_nChRecover = 1 + r % 8;
        trigger.m_tmOccur = start + CTimeSpanEx::FromSeconds(900LL * r + 60);
        trigger.m_tmRecover = start + CTimeSpanEx::FromSeconds(900LL * r + 600);
        for (int i = 0; i < 8; ++i)
            trigger.m_dOccur[i] = trigger.m_dRecover[i] = 100 + i;
        m.m_triggers.Add(trigger);
    }
    m.m_grpStd.OneGroupPerTrigger(m.m_triggers.m_dSetting, m.m_triggers);
    for (int g = 0; g < m.m_grpStd.GetSize(); g += 3) {
        CTriggerGrp& group = m.m_grpStd.ElementAt(g);
        const int c = group.OccurIndex();
        if (c < 0)
            continue;
        group.m_bMerged = 1;
        group.m_tmOccurCh[c] = group.m_tmOccur;
        group.m_tmOccurCh[(c + 1) % 8] = group.m_tmOccur;
    }
    m.BuildOutages();
    return m;
}

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

template <class PANE>
struct ShownPane {
    explicit ShownPane(int rows)
    {
        doc.ShowMeasure(std::make_shared<CMeasure>(BigMeasure(rows)));
        doc.m_strCustomer = "需要家";
        doc.m_strMeasName = "測定";
        pane.resize(900, 700);
        pane.show();
        doc.UpdateAllViews(nullptr, KVZHint::kShow);
        QApplication::processEvents();
    }
    CKVZViewDoc doc{"/nonexistent"};
    PANE pane{doc};
};

template <class PANE>
void RefreshSheet(benchmark::State& state)
{
    ShownPane<PANE> shown(static_cast<int>(state.range(0)));
    for (auto _ : state)
        shown.pane.RefreshSheet();
}
BENCHMARK(RefreshSheet<CViewIntvalSheet>)->Arg(1000)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshSheet<CViewTriggerSheet>)->Arg(1000)->Arg(kMillion)->Unit(benchmark::kMillisecond);

// The refresh without its summary lines: columns, row counts, first row shown.
template <class PANE>
void RebuildColumns(benchmark::State& state)
{
    ShownPane<PANE> shown(static_cast<int>(state.range(0)));
    for (auto _ : state)
        shown.pane.RebuildColumns();
}
BENCHMARK(RebuildColumns<CViewIntvalSheet>)->Arg(1000)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildColumns<CViewTriggerSheet>)->Arg(1000)->Arg(kMillion)->Unit(benchmark::kMillisecond);

// The part of the interval sheet's refresh that reads every row by design.
void RunningMaximumPass(benchmark::State& state)
{
    const CMeasure& measure = BigMeasure(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SheetRunningMaximum(measure));
}
BENCHMARK(RunningMaximumPass)->Arg(1000)->Arg(kMillion)->Unit(benchmark::kMillisecond);

// One screen of rows painted at the top (0) or after Ctrl+End (1).
template <class PANE, int LIST>
void PaintScreen(benchmark::State& state)
{
    ShownPane<PANE> shown(kMillion);
    CxListCtrl* list = shown.pane.List(LIST);
    if (state.range(0) == 1)
        list->scrollToBottom();
    QImage image(list->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state)
        list->viewport()->render(&image);
    state.counters["rows"] = static_cast<double>(list->model()->rowCount());
}
BENCHMARK(PaintScreen<CViewIntvalSheet, 1008>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintScreen<CViewTriggerSheet, 1019>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The viewer's CSV export (UTF-8, written atomically) of the shown interval
// sheet, as 「CSVファイルに出力」 runs it once the file is chosen.
void ExportIntervalCsv(benchmark::State& state)
{
    ShownPane<CViewIntvalSheet> shown(static_cast<int>(state.range(0)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("interval.csv"));
    for (auto _ : state) {
        if (!shown.pane.ExportCsvTo(*shown.pane.List(CViewIntvalSheet::IDC_LIST_INTERVAL), path, CsvEncoding::utf8))
            state.SkipWithError("export failed");
    }
    state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(ExportIntervalCsv)->Arg(kMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The viewer itself showing a million rows in the interval graph; then pane
// mode 2 or 4. Counters: resident memory grown by the show and by the switch.
void SwitchToSheet(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const CMeasure& measure = BigMeasure(kMillion);
    for (auto _ : state) {
        QTemporaryDir home;
        CAppOptions options;
        options.homeDir = options.programDir = home.path();
        options.exeName = QStringLiteral("kvzview");
        CKVZViewApp app(options);
        app.InitInstance();
        CMainFrame& frame = *app.MainFrame();
        frame.show();
        QApplication::processEvents();
        app.Document()->ShowMeasure(std::make_shared<CMeasure>(measure));
        const long beforeShow = ResidentKiB();
        app.Document()->UpdateAllViews(nullptr, KVZHint::kShow);
        QApplication::processEvents();
        const long beforeSwitch = ResidentKiB();
        frame.ApplyPaneMode(mode);
        QApplication::processEvents();
        frame.grab();
        state.counters["show_MB"] = static_cast<double>(beforeSwitch - beforeShow) / 1024;
        state.counters["switch_MB"] = static_cast<double>(ResidentKiB() - beforeSwitch) / 1024;
        app.Document()->ClearShownMeasure();
    }
}
BENCHMARK(SwitchToSheet)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// One block of a million rows as the recorder sends it, and its data file.
struct ToolFiles {
    std::string recorder;
    std::string data;
};

const ToolFiles& MillionRowFiles()
{
    static const ToolFiles files = [] {
        const auto dir = std::filesystem::temp_directory_path();
        ToolFiles made{(dir / "kvz_bench_sheet_million.txt").string(), (dir / "kvz_bench_sheet_million.DAT").string()};
        std::ofstream out(made.recorder, std::ios::binary);
        out << "1,SF,0,0060,0020,0015\r\n2,ST,0,0010,0020,0030,0040,0050,0060,0070,0080\r\n"
            << "3,VC,0,0001,0001,0001,0001,0001,0001,0001,0001\r\n";
        long time = 1262304000;
        for (int row = 0; row < kMillion; ++row, time += 900) {
            char values[96];
            std::snprintf(values, sizeof values, "%04d,%04d,%04d,%04d,%04d,%04d,%04d,%04d", row % 13, row % 7,
                          row % 11, row % 5, row % 17, row % 3, row % 19, row % 23);
            for (const char* kind : {"FX", "FL", "FH"})
                out << row << ',' << kind << ',' << time << ',' << values << "\r\n";
        }
        out << "99998,,0\r\nEOF\r\n";
        out.close();
        std::ostringstream sink, err;
        RunCommand({"convert", made.recorder, made.data, "--name", "bench"}, sink, err);
        return made;
    }();
    return files;
}

void Kvztool(benchmark::State& state, std::vector<std::string> args)
{
    std::ofstream devnull("/dev/null");
    for (auto _ : state) {
        std::ostringstream err;
        if (RunCommand(args, devnull, err) != 0)
            state.SkipWithError(err.str().c_str());
    }
}

void KvztoolSheetInterval(benchmark::State& state)
{
    Kvztool(state, {"sheet", MillionRowFiles().data, "--kind", "interval"});
}
BENCHMARK(KvztoolSheetInterval)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void KvztoolParseSummary(benchmark::State& state)
{
    Kvztool(state, {"parse", "--summary", MillionRowFiles().recorder});
}
BENCHMARK(KvztoolParseSummary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
