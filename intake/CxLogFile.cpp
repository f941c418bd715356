#include "intake/CxLogFile.h"

#include "model/IErrorReporter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TT {

namespace {

// Tick of the most recent stamp of any log in the process; -1 before the first.
std::atomic<int64_t> g_lastStampTick{-1};

std::time_t LocalEpoch1998()
{
    std::tm tm{};
    tm.tm_year = 98;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The platform's named inter-process mutex: an exclusive flock() on a lock
// file in the temporary folder named after the log. flock() locks belong to
// the open file, so threads of one process exclude each other as well.
class NamedLock {
public:
    explicit NamedLock(const std::string& name)
    {
        const auto path = std::filesystem::temp_directory_path() / ("kvzlog_" + name + ".lock");
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) == -1 && errno == EINTR) {
            }
        }
    }
    ~NamedLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

private:
    int m_fd = -1;
};

int OpenForAppend(const std::string& name)
{
    return ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

int OpenWithRetry(const std::string& name, int32_t waitMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const int fd = OpenForAppend(name);
        if (fd >= 0)
            return fd;
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waitMs >= 0 && waited >= std::chrono::milliseconds(waitMs))
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void WriteAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

std::time_t CxLogFile::Now() const { return std::time(nullptr); }

uint32_t CxLogFile::Tick() const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

long CxLogFile::Period(std::time_t t) const
{
    const long days = static_cast<long>((t - LocalEpoch1998()) / 86400);
    return (days - 1) / std::max<int32_t>(m_nDays, 1);
}

std::string CxLogFile::RotatingName(std::time_t t) const
{
    const long files = std::max<int32_t>(m_nFiles, 1);
    const long slot = ((Period(t) % files) + files) % files;
    return m_strBase + std::to_string(slot) + ".LOG";
}

std::string CxLogFile::FileName(std::time_t now) const
{
    return m_bRotate ? RotatingName(now) : m_strBase + ".LOG";
}

std::string CxLogFile::LockName(const std::string& fileName)
{
    std::string name = fileName.size() > 20 ? fileName.substr(fileName.size() - 20) : fileName;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\\' || c == '/' || c == '.' || c == ' '; },
        '_');
    return name;
}

void CxLogFile::DropStaleFile(const std::string& name, std::time_t now) const
{
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const bool otherPeriod = m_bRotate && Period(st.st_mtime) != Period(now);
    if (otherPeriod || st.st_size > m_nMaxSize)
        ::unlink(name.c_str());
}

std::string CxLogFile::Stamp(std::time_t now, uint32_t tick) const
{
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    if (!m_bTick) {
        std::snprintf(buf, sizeof buf, "%02d/%02d %02d:%02d:%02d ", tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min, tm.tm_sec);
        return buf;
    }
    const int64_t last = g_lastStampTick.load();
    const uint32_t elapsed = last < 0 ? 0u : tick - static_cast<uint32_t>(last);
    std::snprintf(buf, sizeof buf, "%02d/%02d %02d:%02d:%02d[%08lu](%8lu)", tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<unsigned long>(tick),
                  static_cast<unsigned long>(elapsed));
    return buf;
}

void CxLogFile::Write(const std::string& text, bool bStamp, bool bNewLine)
{
    if (m_strBase.empty()) {
        ErrorReporter().Report("error:none log file", IErrorReporter::Icon::None);
        return;
    }
    const std::time_t now = Now();
    const std::string name = FileName(now);
    NamedLock lock(LockName(name));

    DropStaleFile(name, now);
    bool rotating = true;
    int fd = OpenWithRetry(name, m_nOpenWait);
    if (fd < 0) {
        rotating = false;
        const std::string fallback = m_strBase + "E.LOG";
        struct stat st {};
        if (::stat(fallback.c_str(), &st) == 0 && st.st_size > m_nMaxSize)
            ::unlink(fallback.c_str());
        fd = OpenForAppend(fallback);
        if (fd < 0)
            return;
    }

    std::string entry;
    if (bStamp) {
        const uint32_t tick = Tick();
        entry = Stamp(now, tick);
        g_lastStampTick.store(tick);
    }
    entry += text;
    if (bNewLine)
        entry += "\r\n";
    WriteAll(fd, entry);

    if (rotating) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {now, 0}};
        ::futimens(fd, times);
    }
    ::close(fd);
}

void CxLogFile::Printf(const char* fmt, ...)
{
    if (m_strBase.empty())
        return;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int len = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::vector<char> buf(static_cast<size_t>(std::max(len, 0)) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    va_end(args);
    Write(std::string(buf.data(), static_cast<size_t>(std::max(len, 0))), true, true);
}

void CxLogFile::WriteLine(const std::string& text)
{
    if (!m_strBase.empty())
        Write(text, true, true);
}

}  // namespace TT
