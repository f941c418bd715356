// Parse speed of a large generated recorder file.
//   bench_parse                      benchmark on a generated 64 MB file
//   bench_parse --generate FILE [MB] only write such a file (for compare_parse.sh)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "model/CLogLines.h"
#include "model/CMeasures.h"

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

std::string g_path;

void BM_ParseRecordFile(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* file = std::fopen(g_path.c_str(), "rb");
        CMeasures measures;
        CRecordParser parser(measures);
        ReadRecordFile(file, parser);
        std::fclose(file);
        CLogLines log;
        measures.BuildDerived(true, &log);
        benchmark::DoNotOptimize(measures.GetCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(g_path)));
}
BENCHMARK(BM_ParseRecordFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0) {
        WriteRecordFile(argv[2], argc >= 4 ? std::atol(argv[3]) : kDefaultMegabytes);
        return 0;
    }
    g_path = (std::filesystem::temp_directory_path() / "kvz_bench_records.txt").string();
    WriteRecordFile(g_path, kDefaultMegabytes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(g_path);
    return 0;
}
