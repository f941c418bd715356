#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CxFileHandle;

// The byte form of the program's files: little-endian numbers, counted
// strings in code page 932 and 16-bit counts with a 32-bit escape. An archive
// either stores (into a buffer, or through a sink a megabyte at a time) or
// loads (from a span of bytes, or from a file a megabyte at a time); when
// loading it knows the version of the enclosing file.
//
// Loading never trusts the file: every length and every count is checked
// against the bytes that remain before anything is sized, so a damaged or
// hostile file ends in CArchiveException instead of a huge allocation.
class CArchive {
public:
    using Sink = std::function<void(std::string_view)>;
    // Copies size bytes at offset of file to where the sink writes.
    using RangeSink = std::function<void(const CxFileHandle& file, uint64_t offset, uint64_t size)>;

    // An archive that stores into Data().
    CArchive();
    // An archive that stores through sink; Flush hands over the rest.
    explicit CArchive(Sink sink);
    // ...and copies ranges of other files through ranges (WriteFileRange).
    CArchive(Sink sink, RangeSink ranges);
    // An archive that loads bytes (which must outlive it).
    explicit CArchive(std::string_view bytes);
    // An archive that loads the size bytes at offset of file, read at their
    // place (the file's position is neither used nor moved, so archives may
    // share a handle); CFileException when the system refuses a read.
    CArchive(const CxFileHandle& file, uint64_t size, uint64_t offset = 0);

    bool IsStoring() const { return m_bStoring; }
    bool IsLoading() const { return !m_bStoring; }
    int32_t GetVersion() const { return m_nVersion; }
    void SetVersion(int32_t version) { m_nVersion = version; }

    // Storing.
    void WriteInt16(int16_t v);
    void WriteInt32(int32_t v);
    void WriteUInt32(uint32_t v);
    void WriteDouble(double v);
    void WriteCount(size_t n);
    // A UTF-8 text as a counted code-page-932 string; CArchiveException when
    // the text has no code-page-932 form.
    void WriteString(std::string_view utf8);
    void WriteStringBytes(std::string_view cp932);
    void WriteBytes(const void* data, size_t size);
    // Stores size bytes at offset of file as they are: through the range
    // sink when there is one (the system copies them), else read and stored.
    void WriteFileRange(const CxFileHandle& file, uint64_t offset, uint64_t size);
    void Flush();
    const std::string& Data() const { return m_out; }
    std::string TakeData() { return std::move(m_out); }

    // Loading.
    int16_t ReadInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    double ReadDouble();
    // A count of elements of at least minElementBytes each; refused when that
    // many elements cannot fit in what remains.
    size_t ReadCount(size_t minElementBytes);
    // The returned bytes stay valid until the next read.
    // A counted string (narrow or wide form) as UTF-8.
    std::string ReadString();
    // A counted string as code-page-932 bytes (the wide form converted).
    std::string ReadStringBytes();
    std::string_view ReadBytes(size_t size);
    // Steps over size bytes without reading them.
    void Skip(uint64_t size);
    // How much a file archive reads at least when it reads (a megabyte
    // unless set): small for a walk that skips most of the bytes.
    void SetReadAhead(size_t bytes) { m_nReadAhead = bytes; }
    uint64_t Remaining() const { return m_nTotal - (m_nConsumed + m_pos); }

    // The bytes stored so far, or read or skipped so far.
    uint64_t Position() const { return m_bStoring ? m_nFlushed + m_out.size() : m_nConsumed + m_pos; }

private:
    uint64_t ReadLittle(size_t size);
    void WriteLittle(uint64_t v, size_t size);
    size_t ReadStringLength(bool allowWide, bool& wide);
    void WriteStringLength(size_t length);
    void SpillToSink();
    void Refill(size_t size);

    bool m_bStoring;
    int32_t m_nVersion = 0;
    std::string m_out;
    Sink m_sink;
    RangeSink m_ranges;
    uint64_t m_nFlushed = 0;       // bytes handed to the sinks
    std::string_view m_in;         // the bytes at hand
    size_t m_pos = 0;              // next byte in m_in
    const CxFileHandle* m_file = nullptr;
    uint64_t m_nOffset = 0;        // where the bytes begin in m_file
    size_t m_nReadAhead = size_t{1} << 20;
    std::string m_window;          // what m_in views when reading a file
    uint64_t m_nConsumed = 0;      // bytes before m_in
    uint64_t m_nTotal = 0;         // bytes in all
};
