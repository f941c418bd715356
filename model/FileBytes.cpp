#include "model/FileBytes.h"

#include "model/CArchive.h"
#include "model/CArchiveException.h"
#include "model/IWaitIndicator.h"
#include "base/OpenFileRetry.h"
#include "base/SystemErrorText.h"
#include "base/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// A temporary file is named after its target: the target's name, this, and
// six letters of its own.
constexpr const char* kTempInfix = ".tmp~";

[[noreturn]] void ThrowSystemError(const char* what)
{
    throw CFileException(std::string(what) + ": " + std::strerror(errno));
}

#ifdef _WIN32
[[noreturn]] void ThrowSystemCode(const char* what, DWORD code)
{
    throw CFileException(std::string(what) + ": " + SystemErrorText(code));
}

[[noreturn]] void ThrowLastError(const char* what)
{
    ThrowSystemCode(what, ::GetLastError());
}

// Windows refuses to replace or remove a file that another program holds
// open (a reader, a virus scanner that has just opened a file); the step is
// then tried again every 200 ms until it goes through, the wait reaches its
// limit or the user gives up, under the wait indicator.
bool IsHeld(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// step gives a system error code, 0 on success; returns the last one.
DWORD RetryWhileHeld(const std::function<DWORD()>& step, const std::string& path, std::chrono::milliseconds limit)
{
    DWORD error = step();
    if (!IsHeld(error))
        return error;
    IWaitIndicator& indicator = WaitIndicator();
    indicator.Begin("他のプログラムが使用中のファイルを待っています（" + path + "）", limit);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (waited >= limit || !indicator.Step(waited))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        error = step();
        if (!IsHeld(error))
            break;
    }
    indicator.End();
    return error;
}

DWORD LastErrorUnless(BOOL succeeded)
{
    return succeeded ? 0 : ::GetLastError();
}

// Whether another program holds the file so that it cannot go: the error of
// opening it for deletion beside every other user, 0 when it can.
DWORD HeldByAnother(const std::wstring& path)
{
    const HANDLE probe = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(probe);
    return 0;
}

// The new file takes an existing file's place with ReplaceFileW, which keeps
// the old file's security and creation time; a new file is moved into place.
// A held file is only probed, so that no replacement is left half done while
// it is waited for. Should a replacement free the name but fail to move the
// new file in (the old file removed, ERROR_UNABLE_TO_MOVE_REPLACEMENT, or
// renamed aside, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), the new one is moved
// into the free name rather than leaving no file there.
DWORD ReplaceOrMove(const std::wstring& from, const std::wstring& to, bool replacing)
{
    if (replacing) {
        if (const DWORD held = HeldByAnother(to))
            return held;
        const DWORD error = LastErrorUnless(::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr));
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            return error;
    }
    return LastErrorUnless(::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

// The attributes the user sets on a file (hidden, system, archive, not
// indexed) go to the new file before it takes the old one's place, whichever
// way it does.
void TakeAttributes(const std::wstring& from, const std::wstring& to)
{
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD old = ::GetFileAttributesW(to.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & kKept) != 0)
        ::SetFileAttributesW(from.c_str(), old & kKept);
}

// A file made read-only is not replaced (Windows would refuse the
// replacement only after the whole file was written).
void RefuseReadOnly(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(PathFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw CFileException("読み取り専用のファイルです");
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

bool IsMemberOf(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    const int n = ::getgroups(count, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(n, 0), group) != groups.begin() + std::max(n, 0);
}

// Whether the permission bits let this user write the file. The superuser
// may write any file, so for root a file without a single write bit is one
// its user made read-only.
bool PermitsWriting(const struct stat& st)
{
    const uid_t user = ::geteuid();
    if (user == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (st.st_uid == user)
        return (st.st_mode & S_IWUSR) != 0;
    if (IsMemberOf(st.st_gid))
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

// Takes the lock of a temporary file just made, waiting while a start
// looks at it; false when that start has removed it meanwhile. A file system
// without locks leaves the file unlocked.
bool LockAndCheckNamed(int fd)
{
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return true;
    }
    struct stat st {};
    return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

// Removes the temporary file at p when nobody holds its lock: the save that
// made it was killed. The lock is held while the file is removed, and only
// the file that was locked is removed.
bool RemoveWhenUnlocked(const std::filesystem::path& p)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat locked {};
    struct stat named {};
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 &&
                         S_ISREG(locked.st_mode) && ::lstat(p.c_str(), &named) == 0 &&
                         named.st_ino == locked.st_ino && named.st_dev == locked.st_dev && ::unlink(p.c_str()) == 0;
    ::close(fd);
    return removed;
}

// The file a symbolic link at path finally leads to.
std::string ResolveLink(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (resolved)
        return resolved.get();
    if (errno != ENOENT)
        ThrowSystemError("realpath");
    std::error_code ec;
    const std::string leadsTo = std::filesystem::read_symlink(path, ec).string();
    throw CFileException("リンク先のファイルがありません（" + leadsTo + "）");
}
#endif

// A temporary file beside the target, removed unless it took the target's
// place.
class TempFile {
public:
    // heldWait: how long Windows steps wait for a file another program holds.
    TempFile(const std::string& target, [[maybe_unused]] std::chrono::milliseconds heldWait)
#ifdef _WIN32
        : m_heldWait(heldWait)
#endif
    {
#ifdef _WIN32
        // A name of its own, made by trying: Windows has no mkstemp.
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
        for (int attempt = 0; m_fd < 0; ++attempt) {
            m_path = target + kTempInfix;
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
        // Made for the owner alone; it gets its mode once it is whole. It is
        // locked until it is in place or removed, so that a start that finds
        // it unlocked knows its save was killed (RemoveLeftoverTemporaries).
        // One that such a start took away before the lock is made anew.
        do {
            if (m_fd >= 0)
                ::close(m_fd);
            m_path = target + kTempInfix + "XXXXXX";
            m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
            if (m_fd < 0)
                ThrowSystemError("create");
        } while (!LockAndCheckNamed(m_fd));
        // The lock stays with this second descriptor when the first is closed.
        m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (m_lockFd < 0)
            ThrowSystemError("dup");
#endif
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            CloseFd(m_fd);
        if (!m_bRenamed)
            Remove();
#ifndef _WIN32
        if (m_lockFd >= 0)
            ::close(m_lockFd);
#endif
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(std::string_view bytes) { WriteAll(m_fd, bytes); }
    void Copy(const CxFileHandle& from, uint64_t offset, uint64_t size) { CopyRange(from, offset, size, m_fd); }

    void KeepModeAndOwnerOf(const ReplaceTarget& target) { KeepModeAndOwner(m_fd, target); }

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
        const std::wstring from = PathFromUtf8(m_path).wstring();
        const std::wstring to = PathFromUtf8(target).wstring();
        const bool replacing = ::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (replacing)
            TakeAttributes(from, to);
        const DWORD error = RetryWhileHeld([&] { return ReplaceOrMove(from, to, replacing); }, target, m_heldWait);
        if (error != 0)
            ThrowSystemCode(replacing ? "ReplaceFileW" : "MoveFileExW", error);
        m_bRenamed = true;
#else
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            ThrowSystemError("rename");
        m_bRenamed = true;
        SyncFolder(std::filesystem::path(target).parent_path());
#endif
    }

private:
    void Remove()
    {
#ifdef _WIN32
        const std::wstring path = PathFromUtf8(m_path).wstring();
        RetryWhileHeld([&] { return LastErrorUnless(::DeleteFileW(path.c_str())); }, m_path, m_heldWait);
#else
        std::error_code ec;
        std::filesystem::remove(PathFromUtf8(m_path), ec);
#endif
    }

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
#ifndef _WIN32
    int m_lockFd = -1;
#endif
    bool m_bRenamed = false;
#ifdef _WIN32
    std::chrono::milliseconds m_heldWait;
#endif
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

ReplaceTarget TargetToReplace(const std::string& path)
{
    ReplaceTarget target{path};
#ifdef _WIN32
    RefuseReadOnly(path);
#else
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return target;
        ThrowSystemError("stat");
    }
    if (S_ISLNK(st.st_mode)) {
        target.path = ResolveLink(path);
        if (::stat(target.path.c_str(), &st) != 0)
            ThrowSystemError("stat");
    }
    // Renaming over a device, a pipe or a folder would put a plain file in its
    // place (as root even over /dev/null).
    if (S_ISDIR(st.st_mode))
        throw CFileException("フォルダです");
    if (!S_ISREG(st.st_mode))
        throw CFileException("通常のファイルではありません");
    if (!PermitsWriting(st))
        throw CFileException("読み取り専用のファイルです");
    target.exists = true;
    target.mode = st.st_mode & 07777;
    target.owner = st.st_uid;
    target.group = st.st_gid;
#endif
    return target;
}

void KeepModeAndOwner([[maybe_unused]] int fd, [[maybe_unused]] const ReplaceTarget& target)
{
#ifndef _WIN32
    if (!target.exists) {
        if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0)
            ThrowSystemError("chmod");
        return;
    }
    // The owner first, since a change of owner clears the set-id bits. Where
    // the system refuses the owner, the group alone may still be ours to give.
    const auto group = static_cast<gid_t>(target.group);
    if (::fchown(fd, static_cast<uid_t>(target.owner), group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), group) != 0) {
        // Neither: the new file stays this user's, with the old file's mode.
    }
    if (::fchmod(fd, static_cast<mode_t>(target.mode)) != 0)
        ThrowSystemError("chmod");
#endif
}

std::vector<std::string> RemoveLeftoverTemporaries(const std::string& path)
{
    std::vector<std::string> removed;
    std::filesystem::path file = PathFromUtf8(path);
    std::error_code ec;
    if (std::filesystem::is_symlink(file, ec)) {
        file = std::filesystem::canonical(file, ec);
        if (ec)
            return removed;  // a link to nothing has no saves beside its target
    }
    const std::string prefix = Utf8FromPath(file.filename()) + kTempInfix;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = Utf8FromPath(entry.path().filename());
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
            continue;
#ifdef _WIN32
        // A save holds its temporary file open and shared with nobody, so
        // only a left one can be removed.
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError))
            removed.push_back(Utf8FromPath(entry.path()));
#else
        if (RemoveWhenUnlocked(entry.path()))
            removed.push_back(Utf8FromPath(entry.path()));
#endif
    }
    return removed;
}

void WriteFileAtomically(const std::string& path, const std::function<void(CArchive&)>& write,
                         std::chrono::milliseconds heldWait)
{
    const ReplaceTarget target = TargetToReplace(path);
    TempFile temp(target.path, heldWait);
    CArchive ar([&](std::string_view bytes) { temp.Write(bytes); },
                [&](const CxFileHandle& from, uint64_t offset, uint64_t size) { temp.Copy(from, offset, size); });
    write(ar);
    ar.Flush();
    temp.KeepModeAndOwnerOf(target);
    temp.SyncAndClose();
    temp.RenameTo(target.path);
}
