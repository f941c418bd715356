/*
 * Checks the store file in both directions: a CStoreData becomes bytes through WriteStore or Save,
 * comes back through ReadStore, Load or Open, and is compared with what went in. Some tests build
 * the expected bytes field by field, which fixes the layout; damaged inputs are made by patching
 * or cutting good bytes. The fixture supplies a folder, a store path and a spy, so a test can
 * check the result, the reported text and the files left on disk.
 */
#include "store/CStoreFile.h"

#include "model/CArchive.h"
#include "model/DAT_measure.h"
#include "base/OpenFileRetry.h"
#include "tests/model/ReporterSpy.h"
#include "tests/model/SampleMeasures.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Int32(int32_t v)
{
    CArchive ar;
    ar.WriteInt32(v);
    return ar.Data();
}

// Both FindOrAdd calls reuse an entry whose key is already there, so a second call for the same
// customer adds names to it. SampleMeasures replaces the whole entry found or added.
void AddCustomer(CStoreData& data, const std::string& name, const std::vector<std::string>& measNames)
{
    CCustomer& customer = data.m_customers.ElementAt(data.m_customers.FindOrAdd(name));
    customer.m_strName = name;
    for (const std::string& meas : measNames)
        customer.ElementAt(customer.FindOrAdd(meas)) = SampleMeasures(meas);
}

// Finds the copies that Load sets aside: names that continue the store's own name with an
// underscore, such as KVZ.DAT_20240102030405. The store itself does not match.
std::vector<fs::path> CopiesBeside(const fs::path& store)
{
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(store.parent_path())) {
        if (Utf8FromPath(entry.path().filename()).starts_with(Utf8FromPath(store.filename()) + "_"))
            copies.push_back(entry.path());
    }
    return copies;
}

// The signature, version and default settings that open a store file, for a
// test to write the customers after them by hand.
void WriteStoreHead(CArchive& ar, int32_t version)
{
    ar.WriteStringBytes(CStoreFile::kSignature);
    ar.WriteInt32(version);
    CStoreData defaults;
    // The settings run from offset 34 (1 length byte + 29 signature bytes + 4 version bytes) to
    // 446: 192 bytes of colour rows, 24 of serial settings and 196 of flags. The last 2 of the 448
    // bytes are the customer count and are left out, so the caller must write its own count next.
    const std::string settings = CStoreFile::WriteStore(defaults).substr(34, 192 + 24 + 196);
    ar.WriteBytes(settings.data(), settings.size());
}

// SetUp only names the store at path; no file is there until a test writes one. Nothing hands spy
// to CStoreFile: reports reach it because it exists, so it has to be alive before the first call.
class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestFolder("kvz_store");
        path = dir / "KVZ.DAT";
    }
    void TearDown() override { RemoveTestFolder(dir); }

    fs::path dir;
    fs::path path;
    ReporterSpy spy;
};

}  // namespace

TEST_F(StoreFileTest, DefaultStoreBytes)
{
    CStoreData defaults;
    const std::string bytes = CStoreFile::WriteStore(defaults);
    std::string expected = "\x1d" + std::string(CStoreFile::kSignature) + Int32(8);
    const uint32_t line[8] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0xFF0064, 0x0064FF};
    const uint32_t mark[8] = {0x000096, 0x009600, 0x960000, 0x960096, 0x969600, 0x009696, 0x960046, 0x004696};
    // One row of six Int32 per channel: line colour, mark colour, then the four margins, 0 by
    // default. The rows take 8 * 6 * 4 = 192 bytes.
    for (int ch = 0; ch < 8; ++ch)
        expected += Int32(line[ch]) + Int32(mark[ch]) + Int32(0) + Int32(0) + Int32(0) + Int32(0);
    expected += Int32(1) + Int32(115200) + Int32(8) + Int32(0) + Int32(0) + Int32(2);
    // 49 is m_bSelPane plus three flags for each of eight channels in both m_intv and m_trig: 1 +
    // 24 + 24, all 1 by default.
    for (int i = 0; i < 49; ++i)
        expected += Int32(1);
    // The customer count, two bytes when small, here 0. In total 1 + 29 + 4 + 192 + 24 + 196 + 2 =
    // 448.
    expected += std::string(2, '\0');
    EXPECT_EQ(bytes.size(), 448u);
    EXPECT_TRUE(bytes == expected);
}

TEST_F(StoreFileTest, CommunicationSettingsAreSixInt32AfterTheColourRows)
{
    CStoreData data;
    data.m_comm = {.m_nComPort = 3,
                   .m_nBaudRate = 9600,
                   .m_nDataBits = 7,
                   .m_nStopBits = 1,
                   .m_nParity = 2,
                   .m_nFlowCtrl = 0};
    const std::string bytes = CStoreFile::WriteStore(data);
    // 1 + 29 + 4 + 192 = 226, where the 24 bytes of serial settings begin. The six values differ
    // from one another, so two swapped fields would show.
    const std::size_t afterColourRows = 1 + std::string(CStoreFile::kSignature).size() + 4 + 8 * 6 * 4;
    EXPECT_EQ(bytes.substr(afterColourRows, 24), Int32(3) + Int32(9600) + Int32(7) + Int32(1) + Int32(2) + Int32(0));
    ASSERT_TRUE(CStoreFile::Save(path.string(), data));
    CStoreData read;
    ASSERT_TRUE(CStoreFile::Load(path.string(), read));
    EXPECT_EQ(read.m_comm, data.m_comm);
}

TEST_F(StoreFileTest, OpenCreatesAMissingStoreWithTheDefaults)
{
    CStoreData data;
    EXPECT_TRUE(CStoreFile::Open(path.string(), data));
    EXPECT_EQ(fs::file_size(path), 448u);
    EXPECT_TRUE(spy.entries.empty());
}

TEST_F(StoreFileTest, WriteReadWriteIsByteIdentical)
{
    CStoreData data;
    data.m_nMarginLeft = 15;
    data.m_comm.m_nComPort = 4;
    data.m_trig[3].m_bDetect = 0;
    data.m_crLine[2] = StoreRgb(1, 2, 3);
    // Customers and names are added out of order: abc comes back at position 0 and 測定1 before 測定2,
    // so the checks below cover the sorting too.
    AddCustomer(data, "需要家Ｂ", {"測定2", "測定1"});
    AddCustomer(data, "abc", {"x"});
    ASSERT_TRUE(CStoreFile::Save(path.string(), data));
    CStoreData read;
    ASSERT_TRUE(CStoreFile::Load(path.string(), read));
    EXPECT_EQ(read.m_nMarginLeft, 15);
    EXPECT_EQ(read.m_comm.m_nComPort, 4);
    EXPECT_EQ(read.m_trig[3].m_bDetect, 0);
    EXPECT_EQ(read.m_crLine[2], StoreRgb(1, 2, 3));
    ASSERT_EQ(read.m_customers.GetCount(), 2);
    EXPECT_EQ(read.m_customers.GetAt(0).m_strName, "abc");
    EXPECT_EQ(read.m_customers.GetAt(1).GetAt(0).m_strName, "測定1");
    EXPECT_EQ(read.m_customers.GetAt(1).GetAt(1).GetCount(), 2);
    EXPECT_TRUE(CStoreFile::WriteStore(read) == ReadFileBytes(path));
    EXPECT_TRUE(spy.entries.empty());
}

TEST_F(StoreFileTest, MarginsOfTheLastColourRowRemain)
{
    CStoreData data;
    std::string bytes = CStoreFile::WriteStore(data);
    // Row 0 says top margin 5, row 7 says 9.
    bytes.replace(34 + 8, 4, Int32(5));
    // Each row carries all four margins but CStoreData has one set, so a later row overwrites an
    // earlier one. The top margin is the third Int32 of a row, 8 bytes in: offset 42 for row 0 and
    // 34 + 168 + 8 = 210 for row 7.
    bytes.replace(34 + 7 * 24 + 8, 4, Int32(9));
    CStoreData read;
    ASSERT_TRUE(CStoreFile::ReadStore(bytes, read).ok());
    EXPECT_EQ(read.m_nMarginTop, 9);
}

TEST_F(StoreFileTest, VersionSevenLoadsWithoutChannelNamesAndIsWrittenAsEight)
{
    // A version 7 store: one customer with one measurement name, no channel names.
    CArchive ar;
    WriteStoreHead(ar, 7);
    ar.WriteCount(1);
    ar.WriteString("客");
    ar.WriteCount(1);
    ar.WriteString("名");
    ar.WriteCount(0);
    WriteFileBytes(path, ar.Data());

    CStoreData read;
    ASSERT_TRUE(CStoreFile::Load(path.string(), read));
    const CMeasures& measures = read.m_customers.GetAt(0).GetAt(0);
    EXPECT_EQ(measures.m_strName, "名");
    for (const std::string& name : measures.m_strChName)
        EXPECT_EQ(name, "");
    const std::string written = CStoreFile::WriteStore(read);
    // Offset 30 is the version, after the length byte and the 29 signature bytes. An empty name
    // costs one zero length byte, hence the 8 extra bytes below.
    EXPECT_EQ(written.substr(30, 4), Int32(8));
    EXPECT_EQ(written.size(), ar.Data().size() + 8);  // eight empty channel names
}

TEST_F(StoreFileTest, NamesEqualButForCaseCollapseIntoTheLaterOne)
{
    CArchive ar;
    WriteStoreHead(ar, 8);
    ar.WriteCount(2);
    for (const char* customer : {"Tokyo", "TOKYO"}) {
        ar.WriteString(customer);
        ar.WriteCount(1);
        CMeasures measures = SampleMeasures(std::string("m-") + customer);
        // WriteStoreHead puts the version among the bytes but does not set it on the archive.
        // Serialize gets no version as an argument, so it is set here first.
        ar.SetVersion(8);
        Serialize(ar, measures);
    }
    CStoreData read;
    ASSERT_TRUE(CStoreFile::ReadStore(ar.Data(), read).ok());
    ASSERT_EQ(read.m_customers.GetCount(), 1);
    EXPECT_EQ(read.m_customers.GetAt(0).m_strName, "TOKYO");
    ASSERT_EQ(read.m_customers.GetAt(0).GetCount(), 1);
    EXPECT_EQ(read.m_customers.GetAt(0).GetAt(0).m_strName, "m-TOKYO");
}

TEST_F(StoreFileTest, LongNamesUseTheThreeBytePrefix)
{
    CStoreData data;
    AddCustomer(data, "c", {std::string(255, 'n')});
    const std::string bytes = CStoreFile::WriteStore(data);
    // A length byte of 0xff announces a 16-bit length, low byte first: ff 00 is 255. The explicit
    // size 3 is needed because the prefix ends in a zero byte, where a plain C string would stop.
    EXPECT_NE(bytes.find(std::string("\xff\xff\x00", 3) + std::string(255, 'n')), std::string::npos);
}

TEST_F(StoreFileTest, RefusedStoresAreCopiedAsideAndLeaveTheData)
{
    CStoreData original;
    AddCustomer(original, "c", {"m"});
    const std::string good = CStoreFile::WriteStore(original);
    std::string badSignature = good;
    badSignature[5] ^= 1;
    std::string badVersion = good;
    // One above the version the writer uses. The signature stays good, so the refusal comes from
    // the version alone.
    badVersion.replace(30, 4, Int32(9));
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {badSignature, "データファイルが壊れている可能性があります\n"},
        {badVersion, "データファイルのバージョンが違いますます\n"},
    };
    for (const auto& c : cases) {
        for (const auto& copy : CopiesBeside(path))
            fs::remove(copy);
        spy.entries.clear();
        WriteFileBytes(path, c.bytes);
        CStoreData data;
        // A port other than the default shows whether a refused load touches the caller's data.
        data.m_comm.m_nComPort = 7;
        EXPECT_FALSE(CStoreFile::Load(path.string(), data));
        const auto copies = CopiesBeside(path);
        ASSERT_EQ(copies.size(), 1u);
        ASSERT_EQ(spy.entries.size(), 1u);
        EXPECT_EQ(spy.entries[0].text, c.message + path.string() + "\n読み込む前のファイルを控えとして残しました\n" +
                                           Utf8FromPath(copies[0]));
        EXPECT_EQ(spy.entries[0].icon, IErrorReporter::Icon::Error);
        EXPECT_EQ(data.m_comm.m_nComPort, 7);
        EXPECT_EQ(data.m_customers.GetCount(), 0);
        EXPECT_EQ(copies[0].filename().string().size(), std::string("KVZ.DAT_").size() + 14);
        EXPECT_TRUE(ReadFileBytes(copies[0]) == c.bytes);
    }
}

TEST_F(StoreFileTest, TruncatedStoreIsCopiedAsideAndKeepsWhatWasRead)
{
    CStoreData original;
    original.m_comm.m_nBaudRate = 9600;
    AddCustomer(original, "a", {"m"});
    AddCustomer(original, "b", {"m"});
    const std::string good = CStoreFile::WriteStore(original);
    // Cutting 10 bytes ends the file inside customer b. By then a was read whole and stays in data
    // together with the settings, while b, read in part, is not kept.
    const std::string truncated = good.substr(0, good.size() - 10);
    WriteFileBytes(path, truncated);
    CStoreData data;
    EXPECT_FALSE(CStoreFile::Load(path.string(), data));
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_TRUE(spy.entries[0].text.starts_with("データファイルを読み込めませんでした\n" + path.string() + "\n"));
    EXPECT_EQ(data.m_comm.m_nBaudRate, 9600);
    EXPECT_EQ(data.m_customers.GetCount(), 1);
    const auto copies = CopiesBeside(path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadFileBytes(copies[0]) == truncated);
}

TEST_F(StoreFileTest, HostileCountsAreRefused)
{
    CStoreData defaults;
    std::string bytes = CStoreFile::WriteStore(defaults);
    // The last two bytes are the customer count. 0xffff there announces a 32-bit count, and the
    // next four bytes claim 4294967295 customers in a file that ends at once, which the reader
    // must answer with damaged.
    bytes.replace(bytes.size() - 2, 2, std::string("\xff\xff\xff\xff\xff\xff", 6));
    CStoreData data;
    const auto result = CStoreFile::ReadStore(bytes, data);
    EXPECT_EQ(result.failure, CStoreFile::Failure::damaged);
}

TEST_F(StoreFileTest, FailedSaveLeavesTheOldStore)
{
    CStoreData data;
    AddCustomer(data, "c", {"m"});
    ASSERT_TRUE(CStoreFile::Save(path.string(), data));
    const std::string before = ReadFileBytes(path);
    // Hangul cannot be encoded in code page 932, in which the store keeps its names, so the Save
    // below has to fail.
    AddCustomer(data, "한국", {"m"});
    EXPECT_FALSE(CStoreFile::Save(path.string(), data));
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_TRUE(spy.entries[0].text.starts_with("データファイルを保存できませんでした\n" + path.string()));
    EXPECT_TRUE(ReadFileBytes(path) == before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    spy.entries.clear();
    // No folder can be created under /proc on Linux, so this path cannot be written.
    EXPECT_FALSE(CStoreFile::Save("/proc/kvz_no_store/KVZ.DAT", data));
    EXPECT_EQ(spy.entries.size(), 1u);
}

TEST_F(StoreFileTest, JapaneseNamesRoundTrip)
{
    // Folder and file named in Japanese (UTF-16 names on Windows).
    const fs::path folder = dir / PathFromUtf8("データ");
    fs::create_directories(folder);
    const std::string store = Utf8FromPath(folder / PathFromUtf8("需要家Ａ.kzv"));
    {
        CStoreData data;
        AddCustomer(data, "需要家Ａ", {"測定1"});
        ASSERT_TRUE(CStoreFile::Save(store, data));
        AddCustomer(data, "需要家Ｂ", {"測定2"});
        ASSERT_TRUE(CStoreFile::Save(store, data));
        EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"データ"});
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"需要家Ａ.kzv"});
        CStoreData read;
        ASSERT_TRUE(CStoreFile::Open(store, read));
        EXPECT_EQ(read.m_customers.GetCount(), 2);
        EXPECT_TRUE(spy.entries.empty());
    }

    // A damaged store is copied aside under its own name and a time stamp.
    // The stores saved and read above are let go first: they hold the file,
    // and while it is held Windows lets no other program write it (only read
    // it, or replace it whole).
    WriteFileBytes(store, std::string("\x05wrong"));
    CStoreData read;
    EXPECT_FALSE(CStoreFile::Load(store, read));
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_TRUE(spy.entries[0].text.starts_with("データファイルが壊れている可能性があります\n" + store + "\n"));
    const auto names = NamesIn(folder);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].size(), std::string("需要家Ａ.kzv_").size() + 14);
    EXPECT_TRUE(names[1].starts_with("需要家Ａ.kzv_"));
}

// Saving while another program reads the store: the save goes through once
// the reader lets go (at once on POSIX; Windows refuses to replace an open
// file, and the save tries again until then), the store whole and no
// temporary file left behind.
TEST_F(StoreFileTest, SavingWhileAReaderHoldsTheStoreWaitsForIt)
{
    CStoreData data;
    AddCustomer(data, "c", {"m"});
    ASSERT_TRUE(CStoreFile::Save(path.string(), data));
    AddCustomer(data, "d", {"m"});
    const std::string after = CStoreFile::WriteStore(data);
    auto reader = std::make_shared<CxFileHandle>();
    ASSERT_EQ(OpenFileRetry(path.string(), *reader, O_RDONLY, ShareMode::denyWrite, std::chrono::milliseconds(0)), 0);
    // The lambda shares ownership of the handle and closes it from the other thread; the test
    // itself does not touch reader after this line.
    auto letGo = std::async(std::launch::async, [reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        reader->Close();
    });
    EXPECT_TRUE(CStoreFile::Save(path.string(), data));
    letGo.get();
    EXPECT_TRUE(ReadFileBytes(path) == after);
    EXPECT_TRUE(spy.entries.empty());
    EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"KVZ.DAT"});
}

TEST(StoreFileNames, DamagedCopyNameCarriesTheLocalTime)
{
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 2;
    tm.tm_hour = 3;
    tm.tm_min = 4;
    tm.tm_sec = 5;
    // With -1, mktime works out whether summer time applies. It takes local time and the name is
    // made in local time too, so the expected digits do not depend on the machine's time zone.
    tm.tm_isdst = -1;
    EXPECT_EQ(CStoreFile::DamagedCopyName("/d/KVZ.DAT", std::mktime(&tm)), "/d/KVZ.DAT_20240102030405");
}
