/*
 * Checks the binary archive in both directions: values are written into one CArchive and its bytes
 * compared with hex text, then a second CArchive over those bytes must give the values back in the
 * same order and leave nothing over. Damaged or short input must end in a CArchiveException. The
 * last tests put a file or a sink in place of the bytes in memory, with enough data to need more
 * than one transfer.
 */
#include "model/CArchive.h"

#include "model/CArchiveException.h"
#include "tests/model/HexBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include "base/OpenFileRetry.h"

TEST(CArchive, NumbersAreLittleEndian)
{
    CArchive ar;
    ar.WriteInt16(-2);
    ar.WriteInt32(8);
    // The lowest byte goes first: 0x00492760 becomes 60 27 49 00, and -2 as a 16-bit number,
    // 0xFFFE, becomes fe ff.
    ar.WriteUInt32(0x00492760);
    ar.WriteDouble(1.5);
    EXPECT_EQ(Hex(ar.Data()), "feff" "08000000" "60274900" "000000000000f83f");

    CArchive in(ar.Data());
    EXPECT_EQ(in.ReadInt16(), -2);
    EXPECT_EQ(in.ReadInt32(), 8);
    EXPECT_EQ(in.ReadUInt32(), 0x00492760u);
    EXPECT_EQ(in.ReadDouble(), 1.5);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(CArchive, StringLengthPrefixes)
{
    struct Case {
        size_t length;
        const char* prefix;
    };
    // One byte holds lengths up to 254; ff announces a 16-bit length, so 300 (0x012C) is ff 2c 01.
    // The 16-bit value 0xFFFE is taken as the mark of a wide string, so 65534 already needs the
    // next form: ff, ffff and a 32-bit length.
    const Case cases[] = {
        {0, "00"},           {254, "fe"},         {255, "ffff00"},
        {300, "ff2c01"},     {65533, "fffdff"},   {65534, "fffffffeff0000"},
        {70000, "ffffff70110100"},
    };
    for (const auto& c : cases) {
        CArchive ar;
        ar.WriteString(std::string(c.length, 'a'));
        const std::string prefix = Unhex(c.prefix);
        EXPECT_EQ(Hex(ar.Data().substr(0, prefix.size())), c.prefix) << c.length;
        EXPECT_EQ(ar.Data().size(), prefix.size() + c.length);
        CArchive in(ar.Data());
        EXPECT_EQ(in.ReadString().size(), c.length);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(CArchive, TextsAreWrittenInCodePage932)
{
    CArchive ar;
    ar.WriteString("需要家");
    // The prefix counts the converted bytes, not characters: three characters of two bytes each
    // give 06.
    EXPECT_EQ(Hex(ar.Data()), "068ef9977689c6");
    CArchive in(ar.Data());
    EXPECT_EQ(in.ReadString(), "需要家");
    CArchive bad;
    // This character has no code in code page 932, and writing it throws instead of storing a
    // substitute.
    EXPECT_THROW(bad.WriteString("한"), CArchiveException);
}

TEST(CArchive, WideStringsAreReadAndConverted)
{
    // 0xFF, 0xFFFE, then 3 UTF-16 units "A需?"
    const std::string bytes = Unhex("fffeff03" "4100" "0097" "a500");
    CArchive in(bytes);
    EXPECT_EQ(in.ReadString(), "A需?");
    EXPECT_EQ(in.Remaining(), 0u);
    // A long wide string: the inner prefix takes the 16-bit form.
    std::string longWide = Unhex("fffeffff0001");
    // The inner prefix ff 0001 means 256 and counts UTF-16 units, so 512 bytes must follow. The
    // explicit length 2 keeps the zero byte, which a plain C string would lose.
    for (int i = 0; i < 256; ++i)
        longWide += std::string("B\0", 2);
    CArchive in2(longWide);
    EXPECT_EQ(in2.ReadString(), std::string(256, 'B'));
}

TEST(CArchive, CountsUseTheThirtyTwoBitEscape)
{
    CArchive ar;
    // 0xFFFE is the last count that fits the short form. 0xFFFF is the escape itself, so from
    // there on ffff is written first and the count follows in 32 bits.
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
    ar.WriteCount(70000);
    EXPECT_EQ(Hex(ar.Data()), "feff" "ffffffff0000" "ffff70110100");
    CArchive in(ar.Data());
    EXPECT_EQ(in.ReadCount(0), 0xFFFEu);
    EXPECT_EQ(in.ReadCount(0), 0xFFFFu);
    EXPECT_EQ(in.ReadCount(0), 70000u);
}

TEST(CArchive, DamagedBytesAreArchiveErrors)
{
    const auto readInt = [](CArchive& ar) { ar.ReadInt32(); };
    const auto readString = [](CArchive& ar) { ar.ReadString(); };
    // The argument is the number of bytes one element takes, and a count that the remaining bytes
    // can't hold is refused. With 0, as in the test above, counts with no elements behind them are
    // accepted.
    const auto readCount = [](CArchive& ar) { ar.ReadCount(1); };
    const struct {
        const char* hex;
        std::function<void(CArchive&)> read;
    } cases[] = {
        {"0100", readInt},                 // cut short
        {"05616263", readString},          // string longer than the rest
        {"ffffffffffffff", readString},    // 0xFFFFFFFF length
        {"fffefffffe", readString},        // wide marker twice
        {"fffeff0341", readString},        // wide string cut short
        {"ffffffffff7f", readCount},       // 2^31-1 elements and nothing after them
        {"020000", readCount},             // two 1-byte elements, one byte left
    };
    for (const auto& c : cases) {
        const std::string bytes = Unhex(c.hex);
        CArchive in(bytes);
        EXPECT_THROW(c.read(in), CArchiveException) << c.hex;
    }
}

namespace {

// A file holding bytes, open for reading, removed afterwards.
class TempBytesFile {
public:
    explicit TempBytesFile(const std::string& bytes)
        : m_path(std::filesystem::temp_directory_path() / ("kvz_ar_" + std::to_string(::getpid())))
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened again for reading.
        std::ofstream(m_path, std::ios::binary) << bytes;
        EXPECT_EQ(OpenFileRetry(m_path.string(), m_file, O_RDONLY, ShareMode::denyWrite, std::chrono::milliseconds(0)), 0);
    }
    // Closed first: Windows removes no open file.
    ~TempBytesFile()
    {
        m_file.Close();
        std::filesystem::remove(m_path);
    }
    const CxFileHandle& File() const { return m_file; }

private:
    std::filesystem::path m_path;
    CxFileHandle m_file;
};

}  // namespace

TEST(CArchive, LoadsAFileAcrossItsReadChunks)
{
    CArchive ar;
    for (int i = 0; i < 300000; ++i)
        ar.WriteDouble(i * 0.5);
    ar.WriteString(std::string(2500000, 'z'));
    ar.WriteInt32(-7);
    const TempBytesFile temp(ar.Data());
    CArchive in(temp.File(), ar.Data().size());
    // ASSERT stops at the first wrong number, where EXPECT could report 300,000 of them. The -7 at
    // the very end comes out right only if no byte before it was lost or read twice.
    for (int i = 0; i < 300000; ++i)
        ASSERT_EQ(in.ReadDouble(), i * 0.5);
    EXPECT_EQ(in.ReadString(), std::string(2500000, 'z'));
    EXPECT_EQ(in.ReadInt32(), -7);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(CArchive, AFileShorterThanItsSizeIsAnArchiveError)
{
    const TempBytesFile temp(std::string(10, '\0'));
    // The archive is told 20 bytes but the file has 10. The first 4 can be read; the next 16 fit
    // the stated size exactly but run past the real end.
    CArchive in(temp.File(), 20);
    in.ReadInt32();
    EXPECT_THROW(in.ReadBytes(16), CArchiveException);
}

TEST(CArchive, StoringThroughASinkHandsOverEveryByte)
{
    std::string received;
    CArchive ar([&](std::string_view bytes) { received += bytes; });
    for (int i = 0; i < 200000; ++i)
        ar.WriteInt32(i);
    // Bytes may still wait in the archive after the last write, so the flush has to come before
    // the comparison.
    ar.Flush();
    CArchive plain;
    for (int i = 0; i < 200000; ++i)
        plain.WriteInt32(i);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of 800,000 bytes each.
    EXPECT_TRUE(received == plain.Data());
}
