/*
 * Appends entries to a log file that threads and processes may share, opening and closing it for
 * each entry. Write chooses the file name for the moment, takes a system-wide lock derived from
 * that name, removes an outdated or oversized file, then stamps and appends the text, turning to a
 * second file when the first cannot be opened in time. Printf and WriteLine both end in Write. The
 * file's modification time records the period it belongs to, so it is set after a successful
 * append. Stamps share one process-wide tick, from which the elapsed time is taken.
 */
#include "intake/CxLogFile.h"

#include "model/CTimeEx.h"
#include "model/IErrorReporter.h"
#include "base/Utf8Path.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace TT {

namespace {

namespace fs = std::filesystem;

// Tick of the most recent stamp of any log in the process; -1 before the first.
std::atomic<int64_t> g_lastStampTick{-1};

// Midnight of 1 January 1998 in local time, the day from which Period counts. The -1 lets mktime
// find out itself whether daylight saving time applies.
std::time_t LocalEpoch1998()
{
    std::tm tm{};
    tm.tm_year = 98;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

#ifdef _WIN32
std::wstring WideFromUtf8(const std::string& text)
{
    // The first call only measures, the second fills the string. Lengths are passed outright, so
    // no terminator is counted.
    std::wstring wide(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                                nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

// The system's named mutex. An owner that ended without releasing it
// (WAIT_ABANDONED) leaves it to the next writer.
class NamedLock {
public:
    explicit NamedLock(const std::string& name) : m_mutex(::CreateMutexW(nullptr, FALSE, WideFromUtf8(name).c_str()))
    {
        // An abandoned mutex counts as owned and must be released like any other. If the mutex
        // cannot be created, m_bOwned stays false and the caller goes on without the lock.
        m_bOwned = m_mutex && ::WaitForSingleObject(m_mutex, INFINITE) != WAIT_FAILED;
    }
    ~NamedLock()
    {
        if (m_bOwned)
            ::ReleaseMutex(m_mutex);
        if (m_mutex)
            ::CloseHandle(m_mutex);
    }
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

private:
    HANDLE m_mutex;
    bool m_bOwned = false;
};

// Opens name for appending (others may read it meanwhile, not write) and
// writes bytes; false when it cannot be opened.
bool TryAppend(const std::string& name, const std::string& bytes)
{
    // Sharing for reading only makes this fail while another program has the file open for
    // writing; AppendWithRetry then tries again.
    const HANDLE file = ::CreateFileW(PathFromUtf8(name).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return true;
}

std::tm LocalFields(std::time_t t)
{
    std::tm tm{};
    localtime_s(&tm, &t);
    return tm;
}
#else
// Stands in for the named mutex: an exclusive flock() on a lock file in the
// temporary folder named after the log. flock() locks belong to the open
// file, so threads of one process exclude each other as well.
class NamedLock {
public:
    explicit NamedLock(const std::string& name)
    {
        // The name must hold no slashes to stay a single file in the temporary folder; LockName
        // replaces them.
        const auto path = fs::temp_directory_path() / ("kvzlog_" + name + ".lock");
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            // A signal can interrupt the wait for the lock, so it is taken up again.
            while (::flock(m_fd, LOCK_EX) == -1 && errno == EINTR) {
            }
        }
    }
    ~NamedLock()
    {
        // Closing the descriptor gives up the lock. The lock file itself stays for the next
        // writer.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

private:
    int m_fd = -1;
};

// write() may take only part of the bytes: if 60 of 100 are taken, the loop goes on with the
// remaining 40. An interrupted call is repeated; any other error ends the loop with the rest
// unwritten.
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

bool TryAppend(const std::string& name, const std::string& bytes)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    WriteAll(fd, bytes);
    ::close(fd);
    return true;
}

std::tm LocalFields(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
#endif

// Tries at once and then about every 100 ms. A negative waitMs never gives up and 0 allows a
// single try; with 250 the tries come at about 0, 100, 200 and 300 ms. Only the opening is
// repeated, so an entry is not appended twice.
bool AppendWithRetry(const std::string& name, const std::string& bytes, int32_t waitMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (TryAppend(name, bytes))
            return true;
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waitMs >= 0 && waited >= std::chrono::milliseconds(waitMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::time_t ModifiedTime(const fs::path& path)
{
    std::error_code ec;
    const fs::file_time_type modified = fs::last_write_time(path, ec);
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(modified));
}

void SetModifiedTime(const std::string& name, std::time_t t)
{
    std::error_code ec;
    fs::last_write_time(PathFromUtf8(name), std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t)),
                        ec);
}

// Removes the file at name when it is larger than maxSize bytes.
void DropOversized(const std::string& name, int32_t maxSize)
{
    std::error_code ec;
    const fs::path path = PathFromUtf8(name);
    // A negative maxSize turns into a huge unsigned number, so such a limit removes nothing by
    // size.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > static_cast<uintmax_t>(maxSize))
        fs::remove(path, ec);
}

}  // namespace

std::time_t CxLogFile::Now() const { return std::time(nullptr); }

uint32_t CxLogFile::Tick() const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

// Numbers the stretches of m_nDays days, a value below 1 counting as 1. With m_nDays 7, days 1 to
// 7 after the start date give period 0 and day 8 gives (8 - 1) / 7 = 1.
long CxLogFile::Period(std::time_t t) const
{
    const long days = static_cast<long>((t - LocalEpoch1998()) / kSecondsPerDay);
    return (days - 1) / std::max<int32_t>(m_nDays, 1);
}

std::string CxLogFile::RotatingName(std::time_t t) const
{
    const long files = std::max<int32_t>(m_nFiles, 1);
    // The remainder of a negative period is negative in C++, so files is added before the second
    // remainder. With 3 files, period 7 gives slot 1 and period -1 gives slot 2.
    const long slot = ((Period(t) % files) + files) % files;
    return m_strBase + std::to_string(slot) + ".LOG";
}

std::string CxLogFile::FileName(std::time_t now) const
{
    return m_bRotate ? RotatingName(now) : m_strBase + ".LOG";
}

// Makes a name usable for both kinds of NamedLock: "logs/comm1.LOG" becomes "logs_comm1_LOG". The
// end of the name is kept because the slot number stands there. Files whose last 20 bytes agree
// share a lock, which merely makes their writers wait for each other.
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
    std::error_code ec;
    const fs::path path = PathFromUtf8(name);
    if (!fs::is_regular_file(path, ec))
        return;
    // Slots are reused: with 3 files, period 7 writes to slot 1 again, where the file from period
    // 4 may still lie. It is removed so that one file never mixes two periods. The size limit is
    // checked only when this case does not apply.
    if (m_bRotate && Period(ModifiedTime(path)) != Period(now))
        fs::remove(path, ec);
    else
        DropOversized(name, m_nMaxSize);
}

std::string CxLogFile::Stamp(std::time_t now, uint32_t tick) const
{
    const std::tm tm = LocalFields(now);
    char buf[64];
    if (!m_bTick) {
        std::snprintf(buf, sizeof buf, "%02d/%02d %02d:%02d:%02d ", tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min, tm.tm_sec);
        return buf;
    }
    const int64_t last = g_lastStampTick.load();
    // Unsigned subtraction survives the wrap of the tick: from 4294967290 to 10 it gives 16. The
    // last tick is held in 64 bits so that -1 cannot be mistaken for a real one; the first stamp
    // shows 0.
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
    // Determined once, so that lock, clean-up and append all concern the same file even if the
    // period changes meanwhile.
    const std::string name = FileName(now);
    NamedLock lock(LockName(name));

    // Needs the lock, since otherwise another writer's fresh entry could be removed with the old
    // file.
    DropStaleFile(name, now);
    std::string entry;
    if (bStamp) {
        // Taken after the wait for the lock, so the tick shows when the entry is written rather
        // than when it was asked for.
        const uint32_t tick = Tick();
        entry = Stamp(now, tick);
        g_lastStampTick.store(tick);
    }
    entry += text;
    if (bNewLine)
        entry += "\r\n";

    if (AppendWithRetry(name, entry, m_nOpenWait)) {
        // Uses the same time that chose the file name, so the next DropStaleFile finds the period
        // this entry was written for.
        SetModifiedTime(name, now);
        return;
    }
    // The entry goes to this file after m_nOpenWait has run out. It gets one try, so the caller is
    // not held up a second time.
    const std::string fallback = m_strBase + "E.LOG";
    DropOversized(fallback, m_nMaxSize);
    TryAppend(fallback, entry);
}

void CxLogFile::Printf(const char* fmt, ...)
{
    if (m_strBase.empty())
        return;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring the length uses up an argument list, so it works on a copy and args remains for
    // the real formatting.
    va_copy(copy, args);
    const int len = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // One byte more for the terminator, which is left out of the text again. A formatting error
    // gives a negative length, treated as 0, so just the stamp is logged.
    std::vector<char> buf(static_cast<size_t>(std::max(len, 0)) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    va_end(args);
    Write(std::string(buf.data(), static_cast<size_t>(std::max(len, 0))), true, true);
}

void CxLogFile::WriteLine(const std::string& text)
{
    // An empty base path means logging is off and is passed over quietly here, while Write would
    // report it as an error.
    if (!m_strBase.empty())
        Write(text, true, true);
}

}  // namespace TT
