// Reading recorder files the way the receive session's file source does
// (CxTxtFile, the parser, BuildDerived):
//   bench_parse                      every benchmark below
//   bench_parse --generate FILE [MB] only write a generated file (for compare_parse.py)
//
// BM_ParseRecordFile    a generated 64 MB recorder file
// BM_SameSize/normal    a generated recorder file of 200 MB
// BM_SameSize/long_line a file of the same size that is one line (skipped
//                       as too long): at most twice the normal file's time,
//                       peak memory within 10 MB of the normal file's
// BM_LongLine/N         a file of one line of N MB: time grows with N, not N squared
// peak_MB is how far the resident size rose over the run (Linux).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/ProcStatus.h"
#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "model/CLogLines.h"
#include "model/CMeasures.h"
#include "base/CxTxtFile.h"

namespace {

constexpr long kDefaultMegabytes = 64;
constexpr int kRowsPerBlock = 20000;
constexpr long kBlockStart = 1408233600; // 2014-08-17 00:00:00

std::string ChannelFields(unsigned seed, char flag)
{
    std::string fields;
    for (int ch = 0; ch < 8; ++ch) {
        char field[16];
        std::snprintf(field, sizeof field, ",%c%03u", flag, (seed * 7 + ch * 13) % 997);
        fields += field;
    }
    return fields;
}

void WriteRecord(std::ofstream& out, int& no, const char* key, long time, const std::string& channels)
{
    out << ++no << ',' << key << ',' << time << channels << "\r\n";
}

// Interval rows every 15 minutes with minima and maxima; a pair of triggers
// recovering together every 50 rows, an outage every 500 rows.
void WriteBlock(std::ofstream& out, long start)
{
    int no = 0;
    WriteRecord(out, no, "SF", 0, ",0060,0020,0015");
    WriteRecord(out, no, "ST", 0, ChannelFields(1, '0'));
    WriteRecord(out, no, "VC", 0, ",0001,0001,0001,0001,0001,0001,0001,0001");
    for (int row = 0; row < kRowsPerBlock; ++row) {
        const long t = start + row * 900L;
        WriteRecord(out, no, "FX", t, ChannelFields(row, '0'));
        WriteRecord(out, no, "FL", t, ChannelFields(row + 1, '0'));
        WriteRecord(out, no, "FH", t, ChannelFields(row + 2, '0'));
        if (row % 50 == 10) {
            WriteRecord(out, no, "T1", t + 60, ChannelFields(row, '1'));
            WriteRecord(out, no, "T4", t + 90, ChannelFields(row, '1'));
            WriteRecord(out, no, "R1", t + 300, ChannelFields(row, '0'));
            WriteRecord(out, no, "R4", t + 300, ChannelFields(row, '0'));
        }
        if (row % 500 == 20) {
            WriteRecord(out, no, "PD", t + 100, ChannelFields(0, '0'));
            WriteRecord(out, no, "PR", t + 400, ChannelFields(row, '0'));
        }
    }
    out << "99998,,0\r\n";
}

void WriteRecordFile(const std::string& path, long megabytes)
{
    std::ofstream out(path, std::ios::binary);
    const std::streamoff target = static_cast<std::streamoff>(megabytes) * 1024 * 1024;
    for (long start = kBlockStart; out.tellp() < target; start += kRowsPerBlock * 900L)
        WriteBlock(out, start);
    out << "EOF\r\n";
}

// A file of `bytes` bytes that is one line of recorder-like fields without
// a line end: damage, such as a capture that lost its line ends.
void WriteOneLineFile(const std::string& path, std::uintmax_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    while (chunk.size() < (1u << 20))
        chunk += "0001,0002,0003,";
    for (std::uintmax_t left = bytes; left > 0;) {
        const std::uintmax_t n = std::min<std::uintmax_t>(left, chunk.size());
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
}

std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("kvz_bench_" + name)).string();
}

// Files made once for the run, removed at its end.
class BenchFiles {
public:
    ~BenchFiles()
    {
        for (const auto& [name, path] : m_paths)
            std::filesystem::remove(path);
    }
    template <class WRITE>
    const std::string& Get(const std::string& name, WRITE write)
    {
        auto [it, added] = m_paths.try_emplace(name, TempPath(name));
        if (added)
            write(it->second);
        return it->second;
    }

private:
    std::map<std::string, std::string> m_paths;
};

BenchFiles g_files;
constexpr long kSameSizeMegabytes = 200;

const std::string& RecorderFile(long megabytes)
{
    return g_files.Get("records_" + std::to_string(megabytes) + ".txt",
                       [megabytes](const std::string& path) { WriteRecordFile(path, megabytes); });
}

const std::string& OneLineFile(const std::string& name, std::uintmax_t bytes)
{
    return g_files.Get(name, [bytes](const std::string& path) { WriteOneLineFile(path, bytes); });
}

int ReadRecorderFile(const std::string& path)
{
    CxTxtFile file;
    file.SetPath(path);
    if (file.Open() != 0)
        std::abort();
    CMeasures measures;
    CRecordParser parser(measures);
    ReadRecordFile(file, parser);
    CLogLines log;
    measures.BuildDerived(true, &log);
    return measures.GetCount();
}

// Starts the peak resident size anew (Linux: clear_refs 5) with freed heap
// given back, and returns the resident size now in KiB.
long RestartPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKiB("VmRSS");
}

// Runs the benchmark's iterations over path, with its size and peak memory.
void ReadAndMeasure(benchmark::State& state, const std::string& path)
{
    const long before = RestartPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRecorderFile(path));
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_MB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024;
}

void BM_ParseRecordFile(benchmark::State& state)
{
    ReadAndMeasure(state, RecorderFile(kDefaultMegabytes));
}
BENCHMARK(BM_ParseRecordFile)->Unit(benchmark::kMillisecond);

void BM_SameSize(benchmark::State& state, bool longLine)
{
    const std::string& normal = RecorderFile(kSameSizeMegabytes);
    ReadAndMeasure(state, longLine ? OneLineFile("one_line.txt", std::filesystem::file_size(normal)) : normal);
}
BENCHMARK_CAPTURE(BM_SameSize, long_line, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SameSize, normal, false)->Unit(benchmark::kMillisecond);

void BM_LongLine(benchmark::State& state)
{
    const auto megabytes = static_cast<std::uintmax_t>(state.range(0));
    ReadAndMeasure(state, OneLineFile("line_" + std::to_string(megabytes) + "MB.txt", megabytes << 20));
}
BENCHMARK(BM_LongLine)->Arg(8)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0) {
        WriteRecordFile(argv[2], argc >= 4 ? std::atol(argv[3]) : kDefaultMegabytes);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
