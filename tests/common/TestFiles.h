#pragma once
// Test folders, and whole-file bytes for tests that compare or damage files
// on disk, named by a path or by UTF-8 text as the program keeps paths.
#include "base/Utf8Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

// Removes a test's folder and all it holds, links as links, walking what each
// folder lists once. A file still open somewhere is on Windows only marked to
// go when closed, and stays listed but cannot be opened: libstdc++'s
// remove_all then tries it again without end. Here the test fails instead,
// naming what could not be removed.
inline void RemoveTestFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(status))
        return;
    if (std::filesystem::is_directory(status)) {
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        for (const std::filesystem::path& entry : entries)
            RemoveTestFolder(entry);
    }
    if (!std::filesystem::remove(path, ec) && ec)
        ADD_FAILURE() << "cannot remove " << path.string() << ": " << ec.message();
}

// An empty folder <prefix>_<process id>[_<name>] under the temporary folder,
// for a test's files: the process id keeps parallel test programs apart, the
// name (usually the test's) tests of one program. Whatever an earlier run left
// there is removed first.
inline std::filesystem::path FreshTestFolder(const std::string& prefix, const std::string& name = {})
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      (prefix + "_" + std::to_string(::getpid()) + (name.empty() ? "" : "_" + name));
    RemoveTestFolder(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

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

inline std::string ReadFileBytes(const std::string& utf8)
{
    return ReadFileBytes(PathFromUtf8(utf8));
}

inline void WriteFileBytes(const std::string& utf8, const std::string& bytes)
{
    WriteFileBytes(PathFromUtf8(utf8), bytes);
}

// The names of the entries of folder as they are on disk, as UTF-8, sorted.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(Utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}
