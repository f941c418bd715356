/*
 * Writes measurements with DataFileSerialize, reads them back and compares fields, raw bytes and
 * reported messages. The last argument picks the direction, true for writing and false for
 * reading. The fixture gives each test a fresh folder, a path with a Japanese file name and a
 * ReporterSpy that collects what was reported. Broken or old files are built with CArchive or by
 * editing the bytes of a good file. Entries pile up in the spy, so several tests clear it before
 * the next attempt.
 */
#include "model/DAT_measure.h"

#include "model/CArchiveException.h"
#include "tests/model/ReporterSpy.h"
#include "tests/model/SampleMeasures.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string BodyBytes(CMeasures measures)
{
    CArchive ar;
    // No header passes through this archive, so the version has to be set by hand; the layout
    // depends on it, as version 7 has no channel names.
    ar.SetVersion(kFileVersion);
    Serialize(ar, measures);
    return ar.Data();
}

std::string GroupBytes(CTriggerGrps groups)
{
    CArchive ar;
    Serialize(ar, groups);
    return ar.Data();
}

// A file of the given version with a name and no measurements.
std::string HeaderOnlyFile(const std::string& signature, int32_t version, bool withChannelNames)
{
    // Follows the order of the real file: signature, version, name, eight channel names where the
    // version has them, then the count of measurements.
    CArchive ar;
    ar.WriteStringBytes(signature);
    ar.WriteInt32(version);
    ar.WriteString("old");
    if (withChannelNames) {
        for (int ch = 0; ch < 8; ++ch)
            ar.WriteString("c");
    }
    ar.WriteCount(0);
    return ar.Data();
}

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestFolder("kvz_dat");
        path = Utf8FromPath(dir / PathFromUtf8("DAT_測定.DAT"));
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
    ReporterSpy spy;
};

}  // namespace

TEST_F(DataFileTest, EmptyMeasuresAreSignatureVersionNineEmptyStringsAndCount)
{
    CMeasures empty;
    ASSERT_TRUE(DataFileSerialize(path, empty, true));
    // The 0x10 is the length of the 16-character signature, and the version is four bytes, lowest
    // first. Nine empty strings, the name and eight channels, take one zero byte each and the
    // count takes two, 32 bytes in all. The explicit lengths keep the zero bytes in the literals.
    const std::string expected = std::string("\x10meas_20140817-v2", 17) + std::string("\x08\0\0\0", 4) +
                                 std::string(9, '\0') + std::string(2, '\0');
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_TRUE(spy.entries.empty());
}

TEST_F(DataFileTest, WriteReadWriteIsByteIdentical)
{
    CMeasures original = SampleMeasures();
    ASSERT_TRUE(DataFileSerialize(path, original, true));
    CMeasures read;
    ASSERT_TRUE(DataFileSerialize(path, read, false));
    EXPECT_EQ(read.m_strName, "測定Ａ");
    EXPECT_EQ(read.m_strChName[0], "盤１");
    EXPECT_EQ(read.m_strChName[7], "ch8 ﾃｽﾄ");
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.ShareAt(0)->m_intervals.GetCount(), 6);
    EXPECT_EQ(read.ShareAt(1)->m_triggers.GetSize(), 3);
    const std::string second = (dir / "again.DAT").string();
    ASSERT_TRUE(DataFileSerialize(second, read, true));
    // A plain comparison inside EXPECT_TRUE keeps the binary contents out of the failure output.
    EXPECT_TRUE(ReadFileBytes(second) == ReadFileBytes(path));
    EXPECT_TRUE(spy.entries.empty());
}

TEST_F(DataFileTest, TheJapaneseNameIsTheNameOnDisk)
{
    CMeasures original = SampleMeasures();
    ASSERT_TRUE(DataFileSerialize(path, original, true));
    ASSERT_TRUE(DataFileSerialize(path, original, true));  // replacing the file
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(Utf8FromPath(entry.path().filename()));
    // Exactly one entry also shows that replacing the file left no temporary file beside it.
    EXPECT_EQ(names, std::vector<std::string>{"DAT_測定.DAT"});
    CMeasures read;
    ASSERT_TRUE(DataFileSerialize(path, read, false));
    EXPECT_EQ(read.GetCount(), original.GetCount());
}

TEST_F(DataFileTest, ManyRowsAreReadWholeAcrossTheReadWindow)
{
    // Far more rows than one piece of the reader (and than its 1 MiB window).
    constexpr int kRows = 12'345;
    CMeasures original;
    CMeasure& measure = original.ElementAt(original.FindOrAdd(CTimeEx(2014, 8, 17, 0, 0, 0)));
    for (int r = 0; r < kRows; ++r) {
        CInterval& row = measure.m_intervals.ElementAt(
            measure.m_intervals.FindOrAdd(CTimeEx::FromUnixSeconds(1408233600 + 60LL * r)));
        // The channel moves with the row number: row 4095 holds its value in channel 7 and row
        // 4096 in channel 0. A row shifted or lost at a boundary therefore shows. At 206 bytes a
        // row the file comes to about 2.4 MiB.
        row.m_dCur[r % 8] = r;
    }
    ASSERT_TRUE(DataFileSerialize(path, original, true));
    CMeasures read;
    ASSERT_TRUE(DataFileSerialize(path, read, false));
    const CIntervals& rows = read.ShareAt(0)->m_intervals;
    ASSERT_EQ(rows.GetCount(), kRows);
    // Samples the first and last rows and those on either side of 4096 and 8192.
    for (const int r : {0, 4095, 4096, 8191, 8192, kRows - 1}) {
        EXPECT_EQ(rows.GetAt(r).m_tm, measure.m_intervals.GetAt(r).m_tm) << r;
        EXPECT_EQ(rows.GetAt(r).m_dCur[r % 8], r) << r;
    }
    EXPECT_TRUE(spy.entries.empty());
}

TEST_F(DataFileTest, DerivedGroupsAreRebuiltOnRead)
{
    CMeasures original = SampleMeasures();
    ASSERT_TRUE(DataFileSerialize(path, original, true));
    CMeasures read;
    ASSERT_TRUE(DataFileSerialize(path, read, false));
    for (int i = 0; i < original.GetCount(); ++i) {
        // Comparing the serialized images covers everything a group stores without naming its
        // fields.
        EXPECT_TRUE(GroupBytes(read.ShareAt(i)->m_grpRecv) == GroupBytes(original.ShareAt(i)->m_grpRecv));
        EXPECT_TRUE(GroupBytes(read.ShareAt(i)->m_grpTime) == GroupBytes(original.ShareAt(i)->m_grpTime));
        EXPECT_EQ(read.ShareAt(i)->m_grpRecv.m_dSetting[2], 30.0);
    }
}

TEST_F(DataFileTest, RecordImagesHaveTheirFixedSizes)
{
    CMeasures one = SampleMeasures();
    const std::string body = BodyBytes(one);
    CTriggers triggers = one.ShareAt(0)->m_triggers;
    CArchive ar;
    Serialize(ar, triggers);
    // A header of 64 bytes, a two-byte count and three records of 176 bytes make 594. The first
    // record thus starts at 66, and its time tag lies 12 bytes further on, at 78.
    EXPECT_EQ(ar.Data().size(), 64u + 2 + 3 * 176);
    EXPECT_EQ(ar.Data().substr(66 + 12, 4), std::string("\x60\x27\x49\x00", 4));  // the time tag
    EXPECT_EQ(GroupBytes(one.ShareAt(0)->m_grpStd).size(), 64u + 2 + 2 * 440);
    CIntervals rows = one.ShareAt(0)->m_intervals;
    CArchive rowsAr;
    Serialize(rowsAr, rows);
    EXPECT_EQ(rowsAr.Data().size(), 12u + 2 + 6 * 206);
}

TEST_F(DataFileTest, OlderVersionsHaveNoChannelNames)
{
    WriteFileBytes(path, HeaderOnlyFile(kMeasSignature, 7, false));
    // Starts from filled measurements, so the read has to clear the channel names and drop the old
    // entries, not just leave them unset.
    CMeasures read = SampleMeasures();
    ASSERT_TRUE(DataFileSerialize(path, read, false));
    EXPECT_EQ(read.m_strName, "old");
    for (const std::string& name : read.m_strChName)
        EXPECT_EQ(name, "");
    EXPECT_EQ(read.GetCount(), 0);
}

TEST_F(DataFileTest, RefusedFilesGetTheirMessages)
{
    struct Case {
        std::string bytes;
        std::string message;
    };
    // The first signature differs only in its capital V, so the comparison is case-sensitive.
    // Versions 5 and 9 lie on either side of the accepted 7 and 8.
    const Case cases[] = {
        {HeaderOnlyFile("meas_20140817-V2", 8, true), "ファイルが壊れている可能性があります\n"},
        {HeaderOnlyFile(kMeasSignature, 5, true), "このバージョンは読めません\n"},
        {HeaderOnlyFile(kMeasSignature, 9, true), "このバージョンは読めません\n"},
    };
    for (const Case& c : cases) {
        spy.entries.clear();
        WriteFileBytes(path, c.bytes);
        CMeasures read = SampleMeasures();
        EXPECT_FALSE(DataFileSerialize(path, read, false));
        ASSERT_EQ(spy.entries.size(), 1u);
        EXPECT_EQ(spy.entries[0].text, c.message + path);
        EXPECT_EQ(spy.entries[0].icon, IErrorReporter::Icon::Information);
        // A file refused at its header leaves the caller's two measurements in place.
        EXPECT_EQ(read.GetCount(), 2);
    }
}

TEST_F(DataFileTest, TruncatedFileKeepsWhatWasReadAndReportsAnArchiveError)
{
    CMeasures original = SampleMeasures();
    ASSERT_TRUE(DataFileSerialize(path, original, true));
    const std::string whole = ReadFileBytes(path);
    // Cutting 100 bytes off the end breaks the second measurement. Unlike a refusal at the header,
    // this failure changes the target: the name and the first measurement stay, and the incomplete
    // second one is not counted.
    WriteFileBytes(path, whole.substr(0, whole.size() - 100));
    CMeasures read;
    EXPECT_FALSE(DataFileSerialize(path, read, false));
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_TRUE(spy.entries[0].text.starts_with("ｱｰｶｲﾌﾞ異常\n")) << spy.entries[0].text;
    EXPECT_TRUE(spy.entries[0].text.ends_with("\n.\\DAT_measure(779)"));
    EXPECT_EQ(spy.entries[0].icon, IErrorReporter::Icon::None);
    EXPECT_EQ(read.m_strName, "測定Ａ");
    EXPECT_EQ(read.GetCount(), 1);
}

TEST_F(DataFileTest, HugeCountsAreRefusedBeforeAnyAllocation)
{
    // Every count of the format, set to 0xFFFFFFFF in an otherwise small file.
    CMeasures original = SampleMeasures();
    const std::string body = BodyBytes(original);
    CArchive header;
    header.WriteStringBytes(kMeasSignature);
    header.WriteInt32(8);
    const std::string file = header.Data() + body;
    size_t refused = 0;
    for (size_t at = header.Data().size(); at + 6 <= file.size(); ++at) {
        // The values 3, 6 and 2 are the counts in the sample data, such as six intervals and three
        // triggers. The search is by bytes, so it may also hit places that are not counts.
        if (file.compare(at, 2, std::string("\x03\x00", 2)) != 0 && file.compare(at, 2, std::string("\x06\x00", 2)) != 0 &&
            file.compare(at, 2, std::string("\x02\x00", 2)) != 0)
            continue;
        std::string hostile = file;
        // A count of FFFF announces a 32-bit count after it, so six bytes replace two and the file
        // grows by four.
        hostile.replace(at, 2, std::string("\xff\xff\xff\xff\xff\xff", 6));
        WriteFileBytes(path, hostile);
        spy.entries.clear();
        CMeasures read;
        if (!DataFileSerialize(path, read, false))
            ++refused;
    }
    // A hit outside a count may still read well, so only a minimum number of refusals is required.
    EXPECT_GT(refused, 10u);
}

TEST_F(DataFileTest, MissingPathOrFolderReadsAsNothing)
{
    CMeasures read = SampleMeasures();
    // Nothing to read counts as success, so the return value alone does not tell a caller that a
    // file was loaded; the old measurements simply stay.
    EXPECT_TRUE(DataFileSerialize((dir / "none.DAT").string(), read, false));
    EXPECT_TRUE(DataFileSerialize(dir.string(), read, false));
    EXPECT_EQ(read.GetCount(), 2);
    EXPECT_TRUE(spy.entries.empty());
}

TEST_F(DataFileTest, WriteFailuresAreReportedAndLeaveNoFile)
{
    CMeasures measures = SampleMeasures();
    const std::string noFolder = (dir / "none" / "x.DAT").string();
    EXPECT_FALSE(DataFileSerialize(noFolder, measures, true));
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_EQ(spy.entries[0].text, "ファイルを開くことが出来ません\n" + noFolder);
    EXPECT_EQ(spy.entries[0].icon, IErrorReporter::Icon::Information);

    spy.entries.clear();
    // The folder exists, but /proc takes no new files, which gives an access error instead of the
    // message for a missing folder.
    EXPECT_FALSE(DataFileSerialize("/proc/kvz_cannot_write.DAT", measures, true));
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_TRUE(spy.entries[0].text.starts_with("ﾌｧｲﾙｱｸｾｽ異常\n")) << spy.entries[0].text;

    spy.entries.clear();
    // Hangul has no CP932 code, so this failure comes from converting the text and not from the
    // file system.
    measures.m_strName = "한국";
    EXPECT_FALSE(DataFileSerialize(path, measures, true));
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_TRUE(spy.entries[0].text.starts_with("ｱｰｶｲﾌﾞ異常\n"));
}

TEST_F(DataFileTest, AFailedWriteLeavesTheOldFile)
{
    CMeasures measures = SampleMeasures();
    ASSERT_TRUE(DataFileSerialize(path, measures, true));
    const std::string before = ReadFileBytes(path);
    // The emoji cannot be converted either, and the failure comes after the name and three channel
    // names have gone through. The old file must still be whole and alone in its folder.
    measures.m_strChName[3] = "😀";
    EXPECT_FALSE(DataFileSerialize(path, measures, true));
    EXPECT_TRUE(ReadFileBytes(path) == before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(DataFileFailures, EveryKindOfFailureHasItsMessage)
{
    ReporterSpy spy;
    // Longer than the 100 characters of exception text that a message keeps.
    const std::string longText(150, 'x');
    EXPECT_FALSE(ReportingFailures([] { throw std::bad_alloc(); }));
    EXPECT_FALSE(ReportingFailures([&] { throw CFileException(longText); }));
    EXPECT_FALSE(ReportingFailures([] { throw CArchiveException("短すぎます"); }));
    EXPECT_FALSE(ReportingFailures([] { throw std::runtime_error("?"); }));
    EXPECT_TRUE(ReportingFailures([] {}));
    // Five calls but four entries, as the one that succeeds reports nothing.
    ASSERT_EQ(spy.entries.size(), 4u);
    // Only the start is compared because the text of std::bad_alloc differs between standard
    // libraries.
    EXPECT_TRUE(spy.entries[0].text.starts_with("メモリ不足\n"));
    EXPECT_EQ(spy.entries[1].text, "ﾌｧｲﾙｱｸｾｽ異常\n" + std::string(100, 'x') + "\n.\\DAT_measure(779)");
    EXPECT_EQ(spy.entries[2].text, "ｱｰｶｲﾌﾞ異常\n短すぎます\n.\\DAT_measure(779)");
    EXPECT_EQ(spy.entries[3].text, "例外発生\n?\n.\\DAT_measure(779)");
}
