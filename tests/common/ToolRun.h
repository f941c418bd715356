#pragma once
#include "tools/Command.h"

#include <nlohmann/json.hpp>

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
