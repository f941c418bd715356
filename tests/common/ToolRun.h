#pragma once
#include "tests/common/TestFiles.h"
#include "tools/Command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// What one kvztool command printed and returned, run inside the test process.
struct ToolRun {
    int status;
    std::string out, err;
    nlohmann::ordered_json Json() const { return nlohmann::ordered_json::parse(out); }
};

inline ToolRun RunTool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = RunCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// The shipped sample recorder file as the data file `data` (measurement name
// "測定", channel 1 named 盤１), and filed in the store `store` under "Kanto".
inline bool WriteSampleFiles(const std::string& data, const std::string& store)
{
    const std::string sample = std::string(KVZ_SOURCE_DIR) + "/samples/sample.txt";
    return RunTool({"convert", sample, data, "--name", "測定", "--ch-name", "1=盤１"}).status == 0 &&
           RunTool({"import", store, data, "--customer", "Kanto"}).status == 0;
}

// A suite that works on the sample files, written once for the suite into a
// folder of its own (removed after the suite).
class SampleFilesTest : public ::testing::Test {
protected:
    // For the suite's SetUpTestSuite, with the folder's name prefix.
    static void WriteSamples(const std::string& prefix)
    {
        dir = FreshTestFolder(prefix);
        data = Utf8FromPath(dir / PathFromUtf8("DAT_測定.DAT"));
        store = Utf8FromPath(dir / "KVZ.DAT");
        ASSERT_TRUE(WriteSampleFiles(data, store));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    static inline std::filesystem::path dir;
    static inline std::string data;
    static inline std::string store;
};
