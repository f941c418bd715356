#include "model/FileBytes.h"

#include "model/CArchive.h"
#include "model/CArchiveException.h"
#include "support/OpenFileRetry.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowSystemError(const char* what)
{
    throw CFileException(std::string(what) + ": " + std::strerror(errno));
}

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ThrowSystemError("write");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A temporary file beside the target, removed unless it was renamed.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target)
    {
        m_path = target.string() + ".tmp~XXXXXX";
        m_fd = ::mkstemp(m_path.data());
        if (m_fd < 0)
            ThrowSystemError("create");
        ::fchmod(m_fd, 0666 & ~CurrentUmask());
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_bRenamed)
            ::unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(std::string_view bytes) { WriteAll(m_fd, bytes); }
    void SyncAndClose()
    {
        if (::fsync(m_fd) != 0)
            ThrowSystemError("fsync");
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            ThrowSystemError("close");
    }
    void RenameTo(const std::filesystem::path& target)
    {
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            ThrowSystemError("rename");
        m_bRenamed = true;
    }

private:
    static mode_t CurrentUmask()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }

    std::string m_path;
    int m_fd = -1;
    bool m_bRenamed = false;
};

}  // namespace

uint64_t FileSize(const CxFileHandle& file)
{
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0)
        ThrowSystemError("stat");
    return static_cast<uint64_t>(st.st_size);
}

void WriteFileAtomically(const std::string& path, const std::function<void(CArchive&)>& write)
{
    const std::filesystem::path target(path);
    TempFile temp(target);
    CArchive ar([&](std::string_view bytes) { temp.Write(bytes); });
    write(ar);
    ar.Flush();
    temp.SyncAndClose();
    temp.RenameTo(target);
    SyncFolder(target.parent_path());
}
