// A million-line recorder file read through the receive dialog, against
// the same file through `kvztool parse --summary`.
#include "bench/QtBenchMain.h"
#include "dialogs/CCommRead.h"
#include "tools/Command.h"

#include <QSignalSpy>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// With these constants the file comes to exactly 1,000,000 lines. A full block is 3 header lines,
// 1000 rows of 3, 10 triggers of 2 and 1 end line, 3024 in all; 330 of them make 997,920, and a
// shorter last block fills the rest.
constexpr int kLines = 1000000;
constexpr int kRowsPerBlock = 1000;

std::string ChannelFields(int seed)
{
    // Eight four-digit fields and seven commas take 39 characters plus the terminator. Seed 50
    // gives 0011,0001,0006,0000,0016,0002,0012,0004.
    char text[96];
    std::snprintf(text, sizeof text, "%04d,%04d,%04d,%04d,%04d,%04d,%04d,%04d", seed % 13, seed % 7, seed % 11,
                  seed % 5, seed % 17, seed % 3, seed % 19, seed % 23);
    return text;
}

// Blocks of interval rows (present, minimum, maximum) with a trigger now
// and then, ending with the end-of-data line.
const std::string& RecorderFile()
{
    // Written once per process; the stream closes as the lambda returns, before a caller can open
    // the path.
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "kvz_bench_million.txt";
        std::ofstream out(file, std::ios::binary);
        long time = 1408233600;
        int written = 0;
        while (written < kLines - 1) {
            out << "1,SF,0,0060,0020,0015\r\n2,ST,0,0010,0020,0030,0040,0050,0060,0070,0080\r\n"
                << "3,VC,0,0001,0001,0001,0001,0001,0001,0001,0001\r\n";
            written += 3;
            // Stops two lines short to leave room for the block's end line and EOF. Row numbers
            // restart with each block, but the time runs on.
            for (int row = 0; row < kRowsPerBlock && written < kLines - 2; ++row, time += 900) {
                const std::string values = ChannelFields(row);
                out << row << ",FX," << time << ',' << values << "\r\n"
                    << row << ",FL," << time << ',' << values << "\r\n"
                    << row << ",FH," << time << ',' << values << "\r\n";
                written += 3;
                // Rows 50, 150 and so on to 950; the two extra times fall inside the 900 seconds
                // before the next row.
                if (row % 100 == 50) {
                    out << row << ",T2," << time + 60 << ',' << values << "\r\n"
                        << row << ",R2," << time + 120 << ',' << values << "\r\n";
                    written += 2;
                }
            }
            out << "99998,,0\r\n";
            ++written;
        }
        out << "EOF\r\n";
        return file.string();
    }();
    return path;
}

void KvztoolParse(benchmark::State& state)
{
    for (auto _ : state) {
        std::ostringstream out, err;
        if (RunCommand({"parse", "--summary", RecorderFile()}, out, err) != 0)
            state.SkipWithError("kvztool parse failed");
        benchmark::DoNotOptimize(out.str());
    }
}
BENCHMARK(KvztoolParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void DialogReadsFile(benchmark::State& state)
{
    for (auto _ : state) {
        CCommRead dialog(CCommReadSetup{});
        // Answers the file choice at once, so that no picker waits for a user.
        dialog.m_chooseFile = [](QWidget*, const QString&, const QString&, const QString&) {
            return QString::fromStdString(RecorderFile());
        };
        // Must exist before the click, or a signal sent during the click would be missed.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QWidget*>("readFile"), Qt::LeftButton);
        // Runs events for up to ten minutes. After a timeout the || skips the second test, which
        // would index an empty spy.
        if (!QTest::qWaitFor([&] { return finished.count() > 0; }, 600000) ||
            finished.at(0).at(0).toInt() != QDialog::Accepted)
            state.SkipWithError("the dialog did not accept");
    }
}
BENCHMARK(DialogReadsFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Making the file here keeps its cost out of whichever benchmark runs first.
    return RunQtBenchmarks(argc, argv, [] { RecorderFile(); });
}
