/*
 * Converts numbers, strings and byte ranges to a little-endian stream and back. Stored bytes
 * gather in m_out, which is handed to the sink, if there is one, whenever it reaches kChunk bytes.
 * The typed reads all go through ReadBytes, which checks the size against Remaining() and lets
 * Refill slide m_window along a file. An archive with a sink needs a final Flush, since
 * destruction does not hand over what is left in m_out.
 */
#include "model/CArchive.h"

#include "model/CArchiveException.h"
#include "model/Cp932.h"
#include "base/OpenFileRetry.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kEndOfFile = "ファイルの終わりを越えて読もうとしました";
constexpr const char* kBadLength = "文字列の長さが不正です";
constexpr const char* kBadCount = "要素数が残りのデータを超えています";
constexpr const char* kNotCp932 = "コードページ932で表せない文字があります";

constexpr size_t kWideMarker = 0xFFFE;
constexpr size_t kChunk = 1 << 20;

}  // namespace

CArchive::CArchive() : m_bStoring(true) {}

CArchive::CArchive(Sink sink) : m_bStoring(true), m_sink(std::move(sink)) {}

CArchive::CArchive(Sink sink, RangeSink ranges) : m_bStoring(true), m_sink(std::move(sink)), m_ranges(std::move(ranges))
{
}

CArchive::CArchive(std::string_view bytes) : m_bStoring(false), m_in(bytes), m_nTotal(bytes.size()) {}

// Only the handle's address is kept, so file must outlive the archive. m_in starts empty, so the
// first read of any bytes goes to Refill.
CArchive::CArchive(const CxFileHandle& file, uint64_t size, uint64_t offset)
    : m_bStoring(false), m_file(&file), m_nOffset(offset), m_nTotal(size)
{
}

void CArchive::SpillToSink()
{
    if (m_sink && m_out.size() >= kChunk)
        Flush();
}

void CArchive::Flush()
{
    if (m_sink && !m_out.empty()) {
        m_sink(m_out);
        // Counted and cleared only after the sink returns: if it throws, m_out and Position() are
        // unchanged.
        m_nFlushed += m_out.size();
        m_out.clear();
    }
}

// Brings at least size unread bytes into the window; size never exceeds
// Remaining(), which was checked first.
void CArchive::Refill(size_t size)
{
    // The bytes already read leave the window and move from m_pos to m_nConsumed, so Position()
    // and Remaining() keep their values.
    m_window.erase(0, m_pos);
    m_nConsumed += m_pos;
    m_pos = 0;
    size_t have = m_window.size();
    // Reads ahead but never past the archive's end: with 100 bytes left and a read-ahead of a
    // megabyte, want is 100. It is still at least size, because size is within Remaining().
    const size_t want = static_cast<size_t>(std::min<uint64_t>(std::max(size, m_nReadAhead), m_nTotal - m_nConsumed));
    m_window.resize(want);
    // ReadAt may deliver less than asked, so reading goes on behind the bytes already held.
    while (have < want) {
        const std::ptrdiff_t n = m_file->ReadAt(m_window.data() + have, want - have, m_nOffset + m_nConsumed + have);
        if (n < 0)
            throw CFileException(std::string("read: ") + std::strerror(errno));
        // The file ends before m_nTotal; that is an error only if the window then holds fewer than
        // size bytes.
        if (n == 0)
            break;
        have += static_cast<size_t>(n);
    }
    m_window.resize(have);
    // The view is set anew because erasing and resizing can change or move the string's bytes.
    m_in = m_window;
    if (have < size)
        throw CArchiveException(kEndOfFile);
}

void CArchive::WriteLittle(uint64_t v, size_t size)
{
    char bytes[8];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &v, sizeof bytes);
    } else {
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    m_out.append(bytes, size);
    SpillToSink();
}

void CArchive::WriteInt16(int16_t v) { WriteLittle(static_cast<uint16_t>(v), 2); }
void CArchive::WriteInt32(int32_t v) { WriteLittle(static_cast<uint32_t>(v), 4); }
void CArchive::WriteUInt32(uint32_t v) { WriteLittle(v, 4); }
void CArchive::WriteDouble(double v) { WriteLittle(std::bit_cast<uint64_t>(v), 8); }

void CArchive::WriteCount(size_t n)
{
    // 65534 takes two bytes; 65535 is the escape itself, so it is written as FF FF and then four
    // bytes.
    if (n < 0xFFFF) {
        WriteLittle(n, 2);
    } else {
        WriteLittle(0xFFFF, 2);
        WriteLittle(n, 4);
    }
}

void CArchive::WriteStringLength(size_t length)
{
    // 254 takes one byte, 255 becomes FF FF 00. Lengths from 0xFFFE go to the four-byte form,
    // because 0xFFFE in the two-byte place would be read as kWideMarker.
    if (length < 0xFF) {
        WriteLittle(length, 1);
    } else if (length < 0xFFFE) {
        WriteLittle(0xFF, 1);
        WriteLittle(length, 2);
    } else {
        WriteLittle(0xFF, 1);
        WriteLittle(0xFFFF, 2);
        WriteLittle(length, 4);
    }
}

void CArchive::WriteStringBytes(std::string_view cp932)
{
    WriteStringLength(cp932.size());
    m_out += cp932;
    SpillToSink();
}

void CArchive::WriteString(std::string_view utf8)
{
    // Converted before anything is stored, so a refused text leaves no half-written string behind.
    const auto bytes = Cp932::FromUtf8(utf8);
    if (!bytes)
        throw CArchiveException(kNotCp932);
    WriteStringBytes(*bytes);
}

void CArchive::WriteBytes(const void* data, size_t size)
{
    m_out.append(static_cast<const char*>(data), size);
    SpillToSink();
}

void CArchive::WriteFileRange(const CxFileHandle& file, uint64_t offset, uint64_t size)
{
    if (m_sink && m_ranges) {
        // Bytes stored earlier must reach the sink first, or the range would land ahead of them.
        Flush();
        m_ranges(file, offset, size);
        // The range bypasses m_out, so it is counted here to keep Position() right.
        m_nFlushed += size;
        return;
    }
    CArchive from(file, size, offset);
    while (from.Remaining() > 0) {
        const std::string_view piece =
            from.ReadBytes(static_cast<size_t>(std::min<uint64_t>(from.Remaining(), kChunk)));
        WriteBytes(piece.data(), piece.size());
    }
}

std::string_view CArchive::ReadBytes(size_t size)
{
    if (size > Remaining())
        throw CArchiveException(kEndOfFile);
    // Over a span of bytes this is never true once the check above has passed, since m_in is the
    // whole span; Refill can therefore rely on m_file.
    if (m_in.size() - m_pos < size)
        Refill(size);
    const std::string_view bytes = m_in.substr(m_pos, size);
    m_pos += size;
    return bytes;
}

void CArchive::Skip(uint64_t size)
{
    if (size > Remaining())
        throw CArchiveException(kEndOfFile);
    const size_t inWindow = m_in.size() - m_pos;
    if (size <= inWindow) {
        m_pos += static_cast<size_t>(size);
        return;
    }
    // Only a file archive gets here: its window is dropped, and the next
    // read starts past the skipped bytes.
    m_nConsumed += m_pos + size;
    m_pos = 0;
    m_window.clear();
    m_in = m_window;
}

uint64_t CArchive::ReadLittle(size_t size)
{
    const std::string_view bytes = ReadBytes(size);
    // Zeroed first because only the low size bytes are filled in.
    uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, bytes.data(), size);
    } else {
        for (size_t i = 0; i < size; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return v;
}

int16_t CArchive::ReadInt16() { return static_cast<int16_t>(ReadLittle(2)); }
int32_t CArchive::ReadInt32() { return static_cast<int32_t>(ReadLittle(4)); }
uint32_t CArchive::ReadUInt32() { return static_cast<uint32_t>(ReadLittle(4)); }
double CArchive::ReadDouble() { return std::bit_cast<double>(ReadLittle(8)); }

size_t CArchive::ReadCount(size_t minElementBytes)
{
    size_t n = ReadLittle(2);
    if (n == 0xFFFF)
        n = ReadLittle(4);
    // Dividing avoids the overflow that multiplying n could cause: with 100 bytes left and 8 per
    // element, 12 pass and 13 are refused.
    if (minElementBytes > 0 && n > Remaining() / minElementBytes)
        throw CArchiveException(kBadCount);
    return n;
}

size_t CArchive::ReadStringLength(bool allowWide, bool& wide)
{
    const size_t b = ReadLittle(1);
    if (b < 0xFF)
        return b;
    const size_t w = ReadLittle(2);
    if (w == kWideMarker) {
        if (!allowWide)
            throw CArchiveException(kBadLength);
        wide = true;
        // The real length follows the marker: FF FE FF 05 means five 16-bit units. Passing false
        // refuses a second marker, so the recursion goes one level deep.
        return ReadStringLength(false, wide);
    }
    if (w < 0xFFFF)
        return w;
    const size_t d = ReadLittle(4);
    if (d == 0xFFFFFFFF)
        throw CArchiveException(kBadLength);
    return d;
}

std::string CArchive::ReadStringBytes()
{
    bool wide = false;
    const size_t length = ReadStringLength(true, wide);
    // Also keeps length * 2 below from overflowing, and comes before units is sized.
    if (length > Remaining() / (wide ? 2 : 1))
        throw CArchiveException(kBadLength);
    if (!wide)
        return std::string(ReadBytes(length));
    const std::string_view raw = ReadBytes(length * 2);
    std::u16string units(length, u'\0');
    // Each unit is built low byte first, whatever the byte order of the machine.
    for (size_t i = 0; i < length; ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                         static_cast<unsigned char>(raw[2 * i + 1]) << 8);
    return Cp932::FromUtf16(units);
}

std::string CArchive::ReadString() { return Cp932::ToUtf8(ReadStringBytes()); }
