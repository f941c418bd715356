#pragma once
// The process's own memory figures, as Linux reports them.
#include <fstream>
#include <string>

// A /proc/self/status line in KiB ("VmRSS", "VmHWM"); 0 when missing.
inline long StatusKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    }
    return 0;
}

// Starts the peak (VmHWM) anew from the present resident size.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
