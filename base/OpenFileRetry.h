#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// An open file descriptor, closed when the object goes.
class CxFileHandle {
public:
    CxFileHandle() = default;
    ~CxFileHandle() { Close(); }
    CxFileHandle(const CxFileHandle&) = delete;
    CxFileHandle& operator=(const CxFileHandle&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Attach(int fd);
    void Close();
    // Reads up to size bytes at the file's position: the count read, 0 at
    // the end, -1 with errno set when the system refuses.
    std::ptrdiff_t Read(void* data, std::size_t size) const;
    // Reads up to size bytes at offset, whatever the file's position; as Read.
    std::ptrdiff_t ReadAt(void* data, std::size_t size, std::uint64_t offset) const;

private:
    int m_fd = -1;
};

// How an open shares the file with others: exclusive lets nobody else open
// it, denyWrite lets others read. On Windows these are the system's sharing
// modes; elsewhere there are none, so they are kept by advisory locks among
// the programs that ask: exclusive takes an exclusive lock, denyWrite a
// shared one.
enum class ShareMode { exclusive, denyWrite };

// Opens path (UTF-8) with the POSIX open flags, in binary mode, trying again
// every 200 ms until it opens with its sharing or the wait is over. Returns
// 0 when opened; -1 when the folder of the path does not exist; -2 when the
// file does not exist and the flags ask neither for write-only access nor
// for creation; -3 when it was not opened in time. With O_TRUNC the file is
// emptied only once nobody else holds it.
int OpenFileRetry(const std::string& path, CxFileHandle& file, int flags, ShareMode share = ShareMode::exclusive,
                  std::chrono::milliseconds wait = std::chrono::seconds(60));
