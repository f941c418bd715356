#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The byte form of the program's files: little-endian numbers, counted
// strings in code page 932 and 16-bit counts with a 32-bit escape. An archive
// either stores into a growing buffer or loads from a span of bytes; when
// loading it knows the version of the enclosing file.
//
// Loading never trusts the file: every length and every count is checked
// against the bytes that remain before anything is sized, so a damaged or
// hostile file ends in CArchiveException instead of a huge allocation.
class CArchive {
public:
    // An archive that stores.
    CArchive();
    // An archive that loads bytes (which must outlive it).
    explicit CArchive(std::string_view bytes);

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
    const std::string& Data() const { return m_out; }
    std::string TakeData() { return std::move(m_out); }
    void Reserve(size_t bytes) { m_out.reserve(bytes); }

    // Loading.
    int16_t ReadInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    double ReadDouble();
    // A count of elements of at least minElementBytes each; refused when that
    // many elements cannot fit in what remains.
    size_t ReadCount(size_t minElementBytes);
    // A counted string (narrow or wide form) as UTF-8.
    std::string ReadString();
    // A counted string as code-page-932 bytes (the wide form converted).
    std::string ReadStringBytes();
    std::string_view ReadBytes(size_t size);
    size_t Remaining() const { return m_in.size() - m_pos; }
    size_t Position() const { return m_pos; }

private:
    uint64_t ReadLittle(size_t size);
    void WriteLittle(uint64_t v, size_t size);
    size_t ReadStringLength(bool allowWide, bool& wide);
    void WriteStringLength(size_t length);

    bool m_bStoring;
    int32_t m_nVersion = 0;
    std::string m_out;
    std::string_view m_in;
    size_t m_pos = 0;
};
