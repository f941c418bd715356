/*
 * Keeps a store's bytes reachable through one open read-only file or a string in memory, and
 * serves ranges of them as archives for loading or as raw copies for saving. Each stored
 * measurement shares ownership of the source and remembers its own range, so the source lives as
 * long as a measurement needs it. A new source has version 0, and SetVersion must come before the
 * first archive, because Archive passes the version on and Copyable compares it.
 */
#include "store/CStoreSource.h"

#include "model/CArchiveException.h"
#include "model/DAT_measure.h"
#include "model/FileBytes.h"
#include "model/IErrorReporter.h"
#include "base/Utf8Path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace {

// Opens path to read for as long as the store is in use. Others may read it
// meanwhile, and our own save must still be able to put a new file in its
// place: on Windows that takes a handle shared for deletion, which the C
// runtime's open does not give; elsewhere a rename never minds open handles.
// The errno of a failure, 0 when open.
int OpenToKeep(const std::string& path, CxFileHandle& file)
{
#ifdef _WIN32
    // Write sharing is left out, so another program cannot open the file for writing while this
    // handle is held, and the call fails with a sharing violation if one already has it open that
    // way.
    const HANDLE handle = ::CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Windows errors are turned into errno values because Open builds its message with
        // strerror.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return ENOENT;
        return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES : EIO;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    // On success the descriptor owns the handle and closes it with itself. On failure the handle
    // is still ours and would leak if it were not closed here.
    if (fd < 0) {
        ::CloseHandle(handle);
        return EMFILE;
    }
    file.Attach(fd);
    return 0;
#else
    const int opened = OpenFileRetry(path, file, O_RDONLY, ShareMode::denyWrite, std::chrono::milliseconds(0));
    if (opened == 0)
        return 0;
    return opened == -3 ? errno : ENOENT;  // -1, -2: the folder or the file is missing
#endif
}

}  // namespace

std::shared_ptr<CStoreSource> CStoreSource::Open(const std::string& path, std::string& reason)
{
    auto source = std::make_shared<CStoreSource>();
    source->m_strPath = path;
    if (const int error = OpenToKeep(path, source->m_file)) {
        reason = std::string("ファイルを開くことが出来ません: ") + std::strerror(error);
        return nullptr;
    }
    try {
        source->m_nSize = FileSize(source->m_file);
    } catch (const std::exception& e) {
        reason = e.what();
        return nullptr;
    }
    // Taken once, just after opening; IsStill later compares a fresh stamp with this one.
    StampOf(path, source->m_stamp);
    return source;
}

// The path stays empty and no stamp is taken, since there is no file behind the source. The size
// is read from m_bytes because bytes has been moved from.
std::shared_ptr<CStoreSource> CStoreSource::OfBytes(std::string bytes)
{
    auto source = std::make_shared<CStoreSource>();
    source->m_bytes = std::move(bytes);
    source->m_bInMemory = true;
    source->m_nSize = source->m_bytes.size();
    return source;
}

bool CStoreSource::Copyable() const
{
    return m_nVersion == kFileVersion;
}

std::unique_ptr<CArchive> CStoreSource::Archive(uint64_t offset, uint64_t size) const
{
    // In memory, substr throws std::out_of_range for an offset past the end and shortens a size
    // that runs over it. The file constructor takes size before offset, the reverse of this
    // method's order.
    auto ar = m_bInMemory ? std::make_unique<CArchive>(std::string_view(m_bytes).substr(offset, size))
                          : std::make_unique<CArchive>(m_file, size, offset);
    ar->SetVersion(m_nVersion);
    return ar;
}

void CStoreSource::CopyTo(CArchive& ar, uint64_t offset, uint64_t size) const
{
    // The range must lie within Size(): the in-memory branch passes on a bare pointer and length.
    if (m_bInMemory)
        ar.WriteBytes(m_bytes.data() + offset, static_cast<size_t>(size));
    else
        ar.WriteFileRange(m_file, offset, size);
}

// Returns false when the file cannot be queried, and stamp may then be partly filled. On Windows
// device and inode stay 0, so the comparison rests on size and modification time.
bool CStoreSource::StampOf(const std::string& path, Stamp& stamp)
{
#ifdef _WIN32
    std::error_code ec;
    const std::filesystem::path p = PathFromUtf8(path);
    stamp.size = std::filesystem::file_size(p, ec);
    if (ec)
        return false;
    stamp.modified = std::filesystem::last_write_time(p, ec).time_since_epoch().count();
    return !ec;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    // Seconds and nanoseconds become one count: 5 s and 20 ns give 5000000020.
    stamp.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
#endif
}

bool CStoreSource::IsStill(const std::string& path) const
{
    Stamp now;
    // A source in memory has no file to compare, so the answer is false for every path.
    return !m_bInMemory && StampOf(path, now) && now == m_stamp;
}

CStoredMeasure::CStoredMeasure(std::shared_ptr<const CStoreSource> file, uint64_t offset, uint64_t size,
                               const CMeasure& header)
    : m_file(std::move(file)), m_nOffset(offset), m_nSize(size)
{
    // Only the start and the channel use are taken over; the other fields of m_header keep their
    // defaults, and Header() must not be used for them.
    m_header.m_tmStart = header.m_tmStart;
    std::copy(std::begin(header.m_bChUse), std::end(header.m_bChUse), std::begin(m_header.m_bChUse));
}

std::shared_ptr<CMeasure> CStoredMeasure::Read() const
{
    // An earlier failure has been reported already, so later calls return at once without another
    // message.
    if (m_bFailed)
        return nullptr;
    std::string reason;
    try {
        auto measure = std::make_shared<CMeasure>();
        const std::unique_ptr<CArchive> ar = m_file->Archive(m_nOffset, m_nSize);
        Serialize(*ar, *measure);
        // The file was walked at start; bytes that now read differently
        // were changed under us.
        if (ar->Remaining() != 0 || CTimeEx::Compare(measure->m_tmStart, m_header.m_tmStart) != 0)
            throw CArchiveException("測定データの長さが索引と合いません");
        return measure;
    } catch (const std::bad_alloc&) {
        // Lack of memory says nothing about the bytes, so m_bFailed stays false and a later call
        // tries again.
        ErrorReporter().Report("測定データを読み込めませんでした\nメモリ不足", IErrorReporter::Icon::Error);
        return nullptr;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // This also makes CopiedOnSave true, so a save keeps the unreadable bytes by copying them.
    m_bFailed = true;
    ErrorReporter().Report("測定データを読み込めませんでした\n" + m_file->Path() + "\n" +
                               FormatYmdHms(m_header.m_tmStart) + "\n" + reason,
                           IErrorReporter::Icon::Error);
    return nullptr;
}
