/*
 * Resolves a port number in three steps: the override map, then the environment variable, then the
 * platform's table. The map is shared between threads and is touched only under g_overrideLock.
 */
#include "intake/CPortMap.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

std::mutex g_overrideLock;
std::map<int, std::string> g_overrides;

std::string Override(int n)
{
    {
        std::lock_guard lock(g_overrideLock);
        const auto found = g_overrides.find(n);
        if (found != g_overrides.end())
            return found->second;
    }
    const std::string key = "KVZ_COM" + std::to_string(n);
    const char* value = std::getenv(key.c_str());
    // An unset variable and an empty one both give an empty string, which makes DeviceName fall
    // back to the table.
    return value ? value : "";
}

#ifdef _WIN32
std::string TableDevice(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "\\\\.\\COM%d", n);
    return name;
}
#else
struct PortRange {
    int first;
    int last;
    const char* stem;
};

constexpr PortRange kRanges[] = {
    {1, 4, "/dev/ttyS"},
    {5, 12, "/dev/ttyUSB"},
    {13, 20, "/dev/ttyACM"},
};

std::string TableDevice(int n)
{
    for (const PortRange& range : kRanges) {
        // Each range counts its devices from 0: port 7 lies in 5 to 12, so it becomes
        // /dev/ttyUSB2.
        if (n >= range.first && n <= range.last)
            return range.stem + std::to_string(n - range.first);
    }
    return "";
}
#endif

}  // namespace

std::string CPortMap::DeviceName(int n)
{
    const std::string overridden = Override(n);
    return overridden.empty() ? TableDevice(n) : overridden;
}

void CPortMap::SetOverride(int n, const std::string& device)
{
    std::lock_guard lock(g_overrideLock);
    if (device.empty())
        g_overrides.erase(n);
    else
        g_overrides[n] = device;
}
