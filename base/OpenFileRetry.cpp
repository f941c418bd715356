/*
 * Opens a file under a sharing rule, trying again while the open is refused, and hands the
 * descriptor to a CxFileHandle, which then owns it. OpenFileRetry returns at once for a missing
 * folder or, when reading without creation, a missing file; otherwise it loops over TryOpenShared
 * until that succeeds or the time is up. The handle is touched only on success, so a failed call
 * leaves its earlier descriptor open.
 */
#include "base/OpenFileRetry.h"

#include "base/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

void CxFileHandle::Attach(int fd)
{
    Close();
    m_fd = fd;
}

void CxFileHandle::Close()
{
#ifdef _WIN32
    if (m_fd >= 0)
        ::_close(m_fd);
#else
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    // With -1 stored, a second Close, or the destructor after it, does nothing.
    m_fd = -1;
}

std::ptrdiff_t CxFileHandle::Read(void* data, std::size_t size) const
{
#ifdef _WIN32
    return ::_read(m_fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
#else
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size);
        // A signal can interrupt the read before any byte arrives; that is no failure, so the call
        // is repeated.
        if (n >= 0 || errno != EINTR)
            return n;
    }
#endif
}

std::ptrdiff_t CxFileHandle::ReadAt(void* data, std::size_t size, std::uint64_t offset) const
{
#ifdef _WIN32
    // No positioned read in the C runtime: a seek, then a read (the viewer
    // reads a file from one thread at a time).
    if (::_lseeki64(m_fd, static_cast<__int64>(offset), SEEK_SET) < 0)
        return -1;
    return Read(data, size);
#else
    for (;;) {
        const ssize_t n = ::pread(m_fd, data, size, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
#endif
}

namespace {

bool FolderExists(const std::filesystem::path& path)
{
    const auto folder = path.parent_path();
    std::error_code ec;
    // A bare file name has an empty parent, meaning the current folder, and passes.
    return folder.empty() || std::filesystem::is_directory(folder, ec);
}

// One attempt: the open with its sharing; -1 when refused.
int TryOpenShared(const std::filesystem::path& path, int flags, ShareMode share)
{
#ifdef _WIN32
    // The system refuses an open that conflicts with another's sharing
    // before it truncates anything.
    int fd = -1;
    const int denied = share == ShareMode::exclusive ? _SH_DENYRW : _SH_DENYWR;
    if (::_wsopen_s(&fd, path.c_str(), flags | _O_BINARY | _O_NOINHERIT, denied, _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return fd;
#else
    // O_TRUNC is held back because open would empty the file before the lock is tested; ftruncate
    // does it under the lock.
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    const int lock = share == ShareMode::exclusive ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a conflicting lock fail at once, which leaves the waiting to the caller's
    // loop.
    if (::flock(fd, lock | LOCK_NB) != 0 || ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
#endif
}

}  // namespace

int OpenFileRetry(const std::string& path, CxFileHandle& file, int flags, ShareMode share,
                  std::chrono::milliseconds wait)
{
    const std::filesystem::path p = PathFromUtf8(path);
    if (!FolderExists(p))
        return -1;
    const bool mayCreate = (flags & O_CREAT) != 0;
    const bool writeOnly = (flags & O_ACCMODE) == O_WRONLY;
    std::error_code ec;
    if (!mayCreate && !writeOnly && !std::filesystem::exists(p, ec))
        return -2;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const int fd = TryOpenShared(p, flags, share);
        if (fd >= 0) {
            file.Attach(fd);
            return 0;
        }
        // Tested after the attempt, so a wait of 0 still tries once; 300 ms gives tries at about
        // 0, 200 and 400 ms.
        if (std::chrono::steady_clock::now() - start >= wait)
            return -3;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}
