#pragma once
// Whole-file bytes for tests that compare or damage files on disk.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadFileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}
