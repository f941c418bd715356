// A store opened by its index: measurements read from the file when first
// used, refused alone when they cannot be read, and a save that copies what
// did not change from the file it lies in.
#include "store/CStoreFile.h"

#include "model/CArchive.h"
#include "model/DAT_measure.h"
#include "tests/common/TestFiles.h"
#include "tests/model/ReporterSpy.h"
#include "tests/model/SampleMeasures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class StoreIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestFolder("kvz_store_index", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = dir / "KVZ.DAT";
        CCustomer& customer = original.m_customers.ElementAt(original.m_customers.FindOrAdd("需要家"));
        customer.m_strName = "需要家";
        customer.ElementAt(customer.FindOrAdd("測定Ａ")) = SampleMeasures("測定Ａ");
        customer.ElementAt(customer.FindOrAdd("測定Ｂ")) = SampleMeasures("測定Ｂ");
        bytes = CStoreFile::WriteStore(original);
        WriteFileBytes(path, bytes);
    }
    void TearDown() override { RemoveTestFolder(dir); }

    const CMeasures& Place(const CStoreData& data, int i) const { return data.m_customers.GetAt(0).GetAt(i); }

    // Where the bytes of the first measurement of the first place begin: its
    // start time as the file keeps it (status, then the date).
    size_t FirstMeasureOffset() const
    {
        CArchive ar;
        ar.WriteInt32(0);
        ar.WriteDouble(CTimeEx(2014, 8, 17, 10, 0, 0).m_dt);
        const size_t at = bytes.find(ar.Data());
        EXPECT_NE(at, std::string::npos);
        return at;
    }

    fs::path dir;
    fs::path path;
    CStoreData original;
    std::string bytes;
    ReporterSpy spy;
};

}  // namespace

// The index holds names and starts; nothing is read until a measurement is
// shared, and what is read then equals what was written.
TEST_F(StoreIndexTest, OpensByIndexAndReadsAMeasurementOnFirstUse)
{
    CStoreData read;
    CStoreFile::ReadResult result;
    ASSERT_TRUE(CStoreFile::Load(path.string(), read, &result));
    EXPECT_FALSE(result.needsRewrite);
    ASSERT_EQ(read.m_customers.GetAt(0).GetCount(), 2);
    const CMeasures& place = Place(read, 0);
    EXPECT_EQ(place.m_strChName[7], "ch8 ﾃｽﾄ");
    ASSERT_EQ(place.GetCount(), 2);
    EXPECT_EQ(place.StartAt(1), CTimeEx(2014, 8, 18, 10, 0, 0));
    EXPECT_EQ(place.HolderAt(1).Header().m_bChUse[5], 1);
    ASSERT_NE(place.HolderAt(0).GetSource(), nullptr);

    const std::shared_ptr<const CMeasure> measure = place.ShareAt(0);
    ASSERT_NE(measure, nullptr);
    const std::shared_ptr<const CMeasure> expected = Place(original, 0).ShareAt(0);
    EXPECT_EQ(measure->m_intervals.GetCount(), expected->m_intervals.GetCount());
    EXPECT_EQ(measure->m_triggers.GetSize(), expected->m_triggers.GetSize());
    EXPECT_EQ(measure->m_grpTime.GetSize(), expected->m_grpTime.GetSize());
    EXPECT_EQ(measure->m_outages.GetCount(), expected->m_outages.GetCount());
    EXPECT_TRUE(spy.entries.empty());
}

// Forms our writer does not give are found at start: the store is to be
// rewritten. Measurements are compared by what lies between them only.
TEST_F(StoreIndexTest, AFileNotInOurWritersFormIsToBeRewritten)
{
    std::string trailing = bytes + "x";
    std::string margins = bytes;
    margins[34 + 8] ^= 1;  // the first colour row's top margin: the last row's wins
    const struct {
        const char* what;
        std::string bytes;
        bool rewrite;
    } cases[] = {
        {"as written", bytes, false},
        {"a byte after the store", trailing, true},
        {"margins differing between rows", margins, true},
    };
    for (const auto& c : cases) {
        CStoreData data;
        const CStoreFile::ReadResult result = CStoreFile::ReadStore(c.bytes, data);
        ASSERT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(result.needsRewrite, c.rewrite) << c.what;
    }
    // Two names that collapse into one: the writer would not write the second.
    CArchive ar;
    ar.WriteStringBytes(CStoreFile::kSignature);
    ar.WriteInt32(kFileVersion);
    ar.WriteBytes(bytes.data() + 34, 192 + 24 + 196);
    ar.WriteCount(2);
    for (const char* name : {"abc", "ABC"}) {
        ar.WriteString(name);
        ar.WriteCount(0);
    }
    CStoreData read;
    const CStoreFile::ReadResult result = CStoreFile::ReadStore(ar.Data(), read);
    ASSERT_TRUE(result.ok()) << result.description;
    EXPECT_EQ(read.m_customers.GetCount(), 1);
    EXPECT_TRUE(result.needsRewrite);
}

// A measurement whose bytes changed under the running program is refused
// alone, said once; the others read, and a save keeps its bytes as they are.
TEST_F(StoreIndexTest, AMeasurementFoundBrokenLateIsRefusedAloneAndKeptBySaves)
{
    CStoreData read;
    ASSERT_TRUE(CStoreFile::Load(path.string(), read));
    std::string changed = bytes;
    const size_t at = FirstMeasureOffset() + 4;
    const double otherStart = CTimeEx(2001, 1, 1, 0, 0, 0).m_dt;
    std::memcpy(changed.data() + at, &otherStart, sizeof otherStart);
    bool written = false;
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(at));
        written = static_cast<bool>(file.write(changed.data() + at, sizeof otherStart).flush());
    }
#ifdef _WIN32
    // Windows lets no other program write a store we hold open (only read it,
    // or replace it whole): the damage cannot reach the file, the measurement
    // reads as it was written, and a save keeps those bytes.
    EXPECT_FALSE(written);
    EXPECT_TRUE(ReadFileBytes(path) == bytes);
    EXPECT_NE(Place(read, 0).ShareAt(0), nullptr);
    EXPECT_TRUE(spy.entries.empty());
    changed = bytes;
#else
    ASSERT_TRUE(written);
    EXPECT_EQ(Place(read, 0).ShareAt(0), nullptr);
    EXPECT_EQ(Place(read, 0).ShareAt(0), nullptr);
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_TRUE(spy.entries[0].text.starts_with("測定データを読み込めませんでした\n" + path.string() + "\n"));
#endif
    EXPECT_NE(Place(read, 0).ShareAt(1), nullptr);
    EXPECT_NE(Place(read, 1).ShareAt(0), nullptr);

    const fs::path saved = dir / "saved.DAT";
    ASSERT_TRUE(CStoreFile::Save(saved.string(), read));
    EXPECT_TRUE(ReadFileBytes(saved) == changed);
}

// A save copies the measurements that did not change and writes the others;
// the result is the store our writer gives, and every measurement is then
// found in the new file, the changed one no longer held for the store.
TEST_F(StoreIndexTest, ASaveCopiesWhatDidNotChangeAndFindsEverythingInTheNewFile)
{
    CStoreData read;
    ASSERT_TRUE(CStoreFile::Load(path.string(), read));
    CMeasures& place = read.m_customers.ElementAt(0).ElementAt(1);
    place.ElementAt(1).m_intervals.ElementAt(0).m_dCur[0] = 77;
    CMeasures& expectedPlace = original.m_customers.ElementAt(0).ElementAt(1);
    expectedPlace.ElementAt(1).m_intervals.ElementAt(0).m_dCur[0] = 77;
    ASSERT_EQ(place.HolderAt(1).GetSource(), nullptr);

    ASSERT_TRUE(CStoreFile::Save(path.string(), read));
    EXPECT_TRUE(ReadFileBytes(path) == CStoreFile::WriteStore(original));
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < 2; ++i)
            EXPECT_NE(Place(read, n).HolderAt(i).GetSource(), nullptr) << n << " " << i;
    }
    fs::remove(path);  // the new file stays open for what lies in it
    const std::shared_ptr<const CMeasure> changed = Place(read, 1).ShareAt(1);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->m_intervals.GetAt(0).m_dCur[0], 77);
    EXPECT_TRUE(spy.entries.empty());
}
