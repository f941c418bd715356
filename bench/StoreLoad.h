#pragma once
// Loading a store file, timed: shared by the benchmarks that set a store's
// load beside the work they measure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/CStoreFile.h"

// Loads the store at path into a fresh CStoreData each iteration; counts the
// file's bytes as processed.
inline void LoadStoreEachIteration(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        CStoreData data;
        benchmark::DoNotOptimize(CStoreFile::Load(path, data));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
