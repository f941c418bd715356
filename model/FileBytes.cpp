#include "model/FileBytes.h"

#include "model/CArchive.h"
#include "model/CArchiveException.h"
#include "support/OpenFileRetry.h"
#include "support/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

[[noreturn]] void ThrowSystemError(const char* what)
{
    throw CFileException(std::string(what) + ": " + std::strerror(errno));
}

#ifdef _WIN32
// The system's text for the last error, in UTF-8.
[[noreturn]] void ThrowLastError(const char* what)
{
    const DWORD code = ::GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", length);
    ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    std::string message;
    if (!wide.empty()) {
        const int wideLength = static_cast<int>(wide.size());
        message.resize(static_cast<size_t>(
            ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr)));
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, message.data(), static_cast<int>(message.size()),
                              nullptr, nullptr);
    }
    if (message.empty())
        message = "error " + std::to_string(code);
    throw CFileException(std::string(what) + ": " + message);
}
#endif

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
#ifdef _WIN32
        const int n = ::_write(fd, bytes.data(), static_cast<unsigned>(std::min<size_t>(bytes.size(), 1u << 30)));
#else
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
#endif
        if (n <= 0)
            ThrowSystemError("write");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// Appends size bytes at offset of from to the file open as fd, at its
// position, by a plain buffered copy.
void CopyBuffered(const CxFileHandle& from, uint64_t offset, uint64_t size, int fd)
{
    constexpr size_t kPiece = size_t{1} << 20;
    std::string buffer(static_cast<size_t>(std::min<uint64_t>(size, kPiece)), '\0');
    while (size > 0) {
        const std::ptrdiff_t n = from.ReadAt(buffer.data(), static_cast<size_t>(std::min<uint64_t>(size, kPiece)), offset);
        if (n < 0)
            ThrowSystemError("read");
        if (n == 0)
            throw CFileException("read: the file ended early");
        WriteAll(fd, std::string_view(buffer.data(), static_cast<size_t>(n)));
        offset += static_cast<uint64_t>(n);
        size -= static_cast<uint64_t>(n);
    }
}

// The same copy done by the system where it can (on Linux without the bytes
// passing through here, and shared extents where the file system has them);
// the buffered copy elsewhere and for whatever the system declines.
void CopyRange(const CxFileHandle& from, uint64_t offset, uint64_t size, int fd)
{
#ifdef __linux__
    while (size > 0) {
        loff_t in = static_cast<loff_t>(offset);
        const ssize_t n = ::copy_file_range(from.Fd(), &in, fd, nullptr, static_cast<size_t>(size), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            break;
        if (n < 0)
            ThrowSystemError("copy_file_range");
        if (n == 0)
            throw CFileException("copy_file_range: the file ended early");
        offset += static_cast<uint64_t>(n);
        size -= static_cast<uint64_t>(n);
    }
#endif
    CopyBuffered(from, offset, size, fd);
}

#ifndef _WIN32
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
#endif

// A temporary file beside the target, removed unless it took the target's
// place.
class TempFile {
public:
    explicit TempFile(const std::string& target)
    {
#ifdef _WIN32
        // A name of its own, made by trying: Windows has no mkstemp.
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
        for (int attempt = 0; m_fd < 0; ++attempt) {
            m_path = target + ".tmp~";
            for (int i = 0; i < 6; ++i)
                m_path += kLetters[letter(random)];
            const errno_t failed = ::_wsopen_s(&m_fd, PathFromUtf8(m_path).c_str(),
                                               _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                               _SH_DENYRW, _S_IREAD | _S_IWRITE);
            if (failed && (failed != EEXIST || attempt == 100)) {
                errno = failed;
                ThrowSystemError("create");
            }
        }
#else
        m_path = target + ".tmp~XXXXXX";
        m_fd = ::mkstemp(m_path.data());
        if (m_fd < 0)
            ThrowSystemError("create");
        ::fchmod(m_fd, 0666 & ~CurrentUmask());
#endif
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            CloseFd(m_fd);
        if (!m_bRenamed) {
            std::error_code ec;
            std::filesystem::remove(PathFromUtf8(m_path), ec);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(std::string_view bytes) { WriteAll(m_fd, bytes); }
    void Copy(const CxFileHandle& from, uint64_t offset, uint64_t size) { CopyRange(from, offset, size, m_fd); }

    // Flushes the bytes to the disk and closes the file (Windows cannot
    // rename a file that is open).
    void SyncAndClose()
    {
#ifdef _WIN32
        if (!::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(m_fd))))
            ThrowLastError("FlushFileBuffers");
#else
        if (::fsync(m_fd) != 0)
            ThrowSystemError("fsync");
#endif
        const int fd = m_fd;
        m_fd = -1;
        if (CloseFd(fd) != 0)
            ThrowSystemError("close");
    }

    // Puts the file in the target's place in one step, and makes the change
    // of the folder durable.
    void RenameTo(const std::string& target)
    {
#ifdef _WIN32
        if (!::MoveFileExW(PathFromUtf8(m_path).c_str(), PathFromUtf8(target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            ThrowLastError("MoveFileExW");
        m_bRenamed = true;
#else
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            ThrowSystemError("rename");
        m_bRenamed = true;
        SyncFolder(std::filesystem::path(target).parent_path());
#endif
    }

private:
    static int CloseFd(int fd)
    {
#ifdef _WIN32
        return ::_close(fd);
#else
        return ::close(fd);
#endif
    }

    std::string m_path;
    int m_fd = -1;
    bool m_bRenamed = false;
};

}  // namespace

uint64_t FileSize(const CxFileHandle& file)
{
#ifdef _WIN32
    const __int64 size = ::_filelengthi64(file.Fd());
    if (size < 0)
        ThrowSystemError("stat");
    return static_cast<uint64_t>(size);
#else
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0)
        ThrowSystemError("stat");
    return static_cast<uint64_t>(st.st_size);
#endif
}

void WriteFileAtomically(const std::string& path, const std::function<void(CArchive&)>& write)
{
    TempFile temp(path);
    CArchive ar([&](std::string_view bytes) { temp.Write(bytes); },
                [&](const CxFileHandle& from, uint64_t offset, uint64_t size) { temp.Copy(from, offset, size); });
    write(ar);
    ar.Flush();
    temp.SyncAndClose();
    temp.RenameTo(path);
}
