/*
 * Opens a file together with an advisory flock, trying again until both succeed or the wait runs
 * out. The result is 0 for success, -1 for a missing folder, -2 for a missing file and -3 for a
 * timeout.
 */
#include "support/OpenFileRetry.h"

#include <cerrno>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

void CxFileHandle::Attach(int fd)
{
    Close();
    m_fd = fd;
}

void CxFileHandle::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

namespace {

bool FolderExists(const std::filesystem::path& path)
{
    const auto folder = path.parent_path();
    std::error_code ec;
    // A bare file name has no parent path and means the current folder.
    return folder.empty() || std::filesystem::is_directory(folder, ec);
}

// One attempt: the open and its lock; -1 when either is refused.
int TryOpenLocked(const std::string& path, int flags, ShareMode share)
{
    // O_TRUNC is held back until the lock is granted; otherwise a file locked by another program
    // would be emptied.
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    const int lock = share == ShareMode::exclusive ? LOCK_EX : LOCK_SH;
    if (::flock(fd, lock | LOCK_NB) != 0 || ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int OpenFileRetry(const std::string& path, CxFileHandle& file, int flags, ShareMode share,
                  std::chrono::milliseconds wait)
{
    const std::filesystem::path p(path);
    if (!FolderExists(p))
        return -1;
    const bool mayCreate = (flags & O_CREAT) != 0;
    const bool writeOnly = (flags & O_ACCMODE) == O_WRONLY;
    std::error_code ec;
    if (!mayCreate && !writeOnly && !std::filesystem::exists(p, ec))
        return -2;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const int fd = TryOpenLocked(path, flags, share);
        if (fd >= 0) {
            file.Attach(fd);
            return 0;
        }
        // Tested after the attempt, so a wait of 0 still tries once.
        if (std::chrono::steady_clock::now() - start >= wait)
            return -3;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}
