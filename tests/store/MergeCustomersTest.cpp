/*
 * Checks merging one set of customers into another and telling store files from other files. The
 * merge tests build their collections with NameIn and Add, merge the second into the first, then
 * look at the returned counts and at what the first holds. The file tests write small files into a
 * test folder and ask KindOfFile or CStoreFile::Read about them; Read must report a failure yet,
 * unlike Load, leave no copy beside the file.
 */
#include "model/DAT_measure.h"
#include "store/CStoreFile.h"
#include "store/MergeCustomers.h"
#include "store/StoreFileKind.h"
#include "tests/common/TestFiles.h"
#include "tests/model/ReporterSpy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// day makes the start time, by which a merge recognises a measurement. firstValue goes into CH1 so
// that two measurements with the same start can be told apart, such as 10 and 99 below.
CMeasure MeasureAt(int day, double firstValue)
{
    CMeasure measure;
    measure.m_tmStart = CTimeEx(2024, 5, day, 10, 0, 0);
    measure.m_bChUse[0] = 1;
    CInterval& row = measure.m_intervals.ElementAt(measure.m_intervals.FindOrAdd(measure.m_tmStart));
    row.m_dCur[0] = firstValue;
    return measure;
}

// Adds the customer or the name when it is missing, so a lookup made for a check can change the
// collection. Take counts before asking for a name that may be absent.
CMeasures& NameIn(CCustomers& customers, const std::string& customer, const std::string& name)
{
    CCustomer& c = customers.ElementAt(customers.FindOrAdd(customer));
    return c.ElementAt(c.FindOrAdd(name));
}

void Add(CCustomers& customers, const std::string& customer, const std::string& name, const CMeasure& measure)
{
    CMeasures& measures = NameIn(customers, customer, name);
    measures.ElementAt(measures.FindOrAdd(measure.m_tmStart)) = measure;
}

TEST(MergeCustomers, AddsWhatIsMissingAndChangesNothingThatIsThere)
{
    CCustomers store;
    Add(store, "東電", "本館", MeasureAt(1, 10));
    NameIn(store, "東電", "本館").m_strChName[0] = "主幹";

    CCustomers file;
    Add(file, "東電", "本館", MeasureAt(1, 99));  // same customer, name and start: skipped
    Add(file, "東電", "本館", MeasureAt(2, 20));  // new start: added
    NameIn(file, "東電", "本館").m_strChName[0] = "ほかの名前";
    Add(file, "とうでん", "別館", MeasureAt(3, 30));  // names compare as the store's keys do
    Add(file, "TOKYO", "A", MeasureAt(4, 40));
    Add(file, "tokyo", "a", MeasureAt(5, 50));  // the file's own duplicates collapse when read; here one key
    NameIn(file, "新規", "空");

    const CMergeCounts counts = MergeCustomers(store, file);
    EXPECT_EQ(counts.customers, 3);  // とうでん, TOKYO, 新規
    EXPECT_EQ(counts.measNames, 3);  // 別館, A, 空
    EXPECT_EQ(counts.measures, 4);   // 本館 day 2, 別館 day 3, A days 4 and 5
    EXPECT_EQ(counts.skippedMeasures, 1);
    EXPECT_TRUE(counts.AddedAnything());

    const CMeasures& main = NameIn(store, "東電", "本館");
    ASSERT_EQ(main.GetCount(), 2);
    EXPECT_EQ(main.ShareAt(0)->m_intervals.GetAt(0).m_dCur[0], 10);
    EXPECT_EQ(main.ShareAt(1)->m_intervals.GetAt(0).m_dCur[0], 20);
    EXPECT_EQ(main.m_strChName[0], "主幹");
    EXPECT_EQ(store.GetCount(), 4);
    EXPECT_EQ(NameIn(store, "TOKYO", "A").GetCount(), 2);
    EXPECT_EQ(NameIn(store, "新規", "空").GetCount(), 0);
}

TEST(MergeCustomers, MergingTheSameDataTwiceAddsNothing)
{
    CCustomers store;
    Add(store, "需要家", "測定", MeasureAt(1, 10));
    CCustomers again = store;
    const CMergeCounts counts = MergeCustomers(store, again);
    EXPECT_FALSE(counts.AddedAnything());
    EXPECT_EQ(counts.skippedMeasures, 1);
    EXPECT_EQ(store.GetCount(), 1);
}

TEST(StoreFileKind, TellsFilesApartByTheirFirstBytesNotTheirNames)
{
    const auto dir = FreshTestFolder("kvz_kind");
    CStoreData data;
    ASSERT_TRUE(CStoreFile::Save((dir / "store.DAT").string(), data));
    ASSERT_TRUE(CStoreFile::Save(Utf8FromPath(dir / PathFromUtf8("持ち込み.kzv")), data));
    CMeasures measures;
    measures.m_strName = "測定";
    ASSERT_TRUE(DataFileSerialize((dir / "data.kzv").string(), measures, true));
    // The signature's text is there, but a store has the length byte 0x1d before it, and these
    // bytes start with d.
    WriteFileBytes(dir / "text.kzv", "df5gf1sdf_kvzview_20130831-v1 but no length byte");
    // An empty file can still be opened, so its kind is other; unreadable is the answer for
    // missing.kzv, which cannot.
    WriteFileBytes(dir / "empty", "");
    const struct {
        const char* name;
        StoreFileKind kind;
    } cases[] = {
        {"store.DAT", StoreFileKind::store},
        {"持ち込み.kzv", StoreFileKind::store},  // a UTF-16 name on Windows
        {"data.kzv", StoreFileKind::measurementData},
        {"text.kzv", StoreFileKind::other},
        {"empty", StoreFileKind::other},
        {"missing.kzv", StoreFileKind::unreadable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfFile(Utf8FromPath(dir / PathFromUtf8(c.name))), c.kind) << c.name;
    RemoveTestFolder(dir);
}

TEST(StoreFileRead, ReportsAFailureWithoutCopyingTheFileAside)
{
    const auto dir = FreshTestFolder("kvz_read");
    // The signature is complete but only one of the four version bytes follows, so reading runs
    // off the end.
    WriteFileBytes(dir / "broken.kzv", std::string("\x1d") + CStoreFile::kSignature + "\x08");
    CStoreData data;
    ReporterSpy spy;
    EXPECT_FALSE(CStoreFile::Read((dir / "broken.kzv").string(), data));
    ASSERT_EQ(spy.entries.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(spy.entries[0].text.rfind("データファイルを読み込めませんでした\n", 0), 0u);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1);
    RemoveTestFolder(dir);
}

}  // namespace
