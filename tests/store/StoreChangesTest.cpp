// The store file is written only when the store differs from what it holds:
// every editing path makes a difference, an exit after none leaves the file
// untouched, and a file another program put in its place meanwhile is kept.
#include "store/CKVZViewDoc.h"

#include "store/CStoreFile.h"
#include "store/MergeCustomers.h"
#include "tests/common/TestFiles.h"
#include "tests/model/ReporterSpy.h"
#include "tests/model/SampleMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

class StoreChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestFolder("kvz_store_changes", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        CStoreData stored;
        CCustomer& customer = stored.m_customers.ElementAt(stored.m_customers.FindOrAdd("需要家"));
        customer.m_strName = "需要家";
        customer.ElementAt(customer.FindOrAdd("測定")) = SampleMeasures("測定");
        ASSERT_TRUE(CStoreFile::Save(StorePath().string(), stored));
    }
    void TearDown() override { RemoveTestFolder(dir); }

    fs::path StorePath() const { return dir / "KVZ.DAT"; }

    // The store file's bytes and modification time, to tell it was not touched.
    struct FileState {
        std::string bytes;
        fs::file_time_type modified;
        bool operator==(const FileState&) const = default;
    };
    FileState StoreFileState() const { return {ReadFileBytes(StorePath()), fs::last_write_time(StorePath())}; }

    fs::path dir;
    ReporterSpy spy;
};

CMeasures& Place(CKVZViewDoc& doc)
{
    return doc.m_customers.ElementAt(0).ElementAt(0);
}

// A measurement with a start the store does not hold.
CMeasure NewMeasure()
{
    CMeasure measure = *SampleMeasures().ShareAt(0);
    measure.m_tmStart = CTimeEx(2020, 1, 1, 0, 0, 0);
    return measure;
}

}  // namespace

// Each way the user changes the store (as its dialog or command hands the
// change back to the document) makes the store differ from its file, and the
// save then writes it; with none, a save writes nothing.
TEST_F(StoreChangesTest, EveryEditingPathIsSavedAndNothingElseIs)
{
    const struct {
        const char* path;
        std::function<void(CKVZViewDoc&)> edit;
    } cases[] = {
        {"colours", [](CKVZViewDoc& d) { d.m_crLine[2] = 0x123456; }},
        {"mark colours", [](CKVZViewDoc& d) { d.m_crMark[7] = 0x654321; }},
        {"margins", [](CKVZViewDoc& d) { d.m_nMarginLeft = 15; }},
        {"interval display flags", [](CKVZViewDoc& d) { d.m_intv[3].m_bMin = 0; }},
        {"trigger display flags", [](CKVZViewDoc& d) { d.m_trig[0].m_bShow = 0; }},
        {"serial settings", [](CKVZViewDoc& d) { d.m_comm.m_nBaudRate = 9600; }},
        {"pane choice", [](CKVZViewDoc& d) { d.m_bSelPane = 0; }},
        {"new customer", [](CKVZViewDoc& d) { d.m_customers.FindOrAdd("新しい需要家"); }},
        {"customer renamed",
         [](CKVZViewDoc& d) {
             CCustomer renamed = d.m_customers.GetAt(0);
             renamed.m_strName = "改名";
             d.m_customers.RemoveAt(0);
             d.m_customers.ElementAt(d.m_customers.FindOrAdd(renamed.m_strName)) = renamed;
         }},
        {"measurement name renamed",
         [](CKVZViewDoc& d) {
             CCustomer& customer = d.m_customers.ElementAt(0);
             CMeasures renamed = customer.GetAt(0);
             renamed.m_strName = "改名した測定";
             customer.RemoveAt(0);
             customer.ElementAt(customer.FindOrAdd(renamed.m_strName)) = renamed;
         }},
        {"new measurement name", [](CKVZViewDoc& d) { d.m_customers.ElementAt(0).FindOrAdd("別の測定"); }},
        {"channel names", [](CKVZViewDoc& d) { Place(d).m_strChName[4] = "動力"; }},
        {"import",
         [](CKVZViewDoc& d) {
             CMeasures imported = SampleMeasures("測定");
             d.m_customers.ElementAt(0).ElementAt(0) = imported;
         }},
        {"merge",
         [](CKVZViewDoc& d) {
             CCustomers file;
             CCustomer& customer = file.ElementAt(file.FindOrAdd("需要家"));
             CMeasures& place = customer.ElementAt(customer.FindOrAdd("測定"));
             place.Put(NewMeasure());
             MergeCustomers(d.m_customers, file);
         }},
        {"transfer", [](CKVZViewDoc& d) { Place(d).Put(NewMeasure()); }},
        {"transfer replacing a measurement", [](CKVZViewDoc& d) { Place(d).Put(*Place(d).ShareAt(0)); }},
        {"delete a measurement", [](CKVZViewDoc& d) { Place(d).RemoveAt(1); }},
        {"delete a customer", [](CKVZViewDoc& d) { d.m_customers.RemoveAt(0); }},
    };
    for (const auto& c : cases) {
        CKVZViewDoc doc(dir.string());
        ASSERT_TRUE(doc.OpenStore()) << c.path;
        EXPECT_FALSE(doc.IsStoreChanged()) << c.path;
        const FileState before = StoreFileState();
        ASSERT_TRUE(doc.SaveStore()) << c.path;
        EXPECT_TRUE(StoreFileState() == before) << c.path << ": nothing changed, nothing written";

        c.edit(doc);
        EXPECT_TRUE(doc.IsStoreChanged()) << c.path;
        ASSERT_TRUE(doc.SaveStore()) << c.path;
        EXPECT_FALSE(doc.IsStoreChanged()) << c.path;
        EXPECT_TRUE(ReadFileBytes(StorePath()) == CStoreFile::WriteStore(doc)) << c.path;
        const FileState saved = StoreFileState();
        ASSERT_TRUE(doc.SaveStore()) << c.path;
        EXPECT_TRUE(StoreFileState() == saved) << c.path << ": saved once";
    }
    EXPECT_TRUE(spy.entries.empty());
}

// What was shown, merged or changed back leaves nothing to save: reading a
// measurement is no change, nor is a change undone.
TEST_F(StoreChangesTest, ReadingOrUndoingIsNoChange)
{
    CKVZViewDoc doc(dir.string());
    ASSERT_TRUE(doc.OpenStore());
    doc.ShowMeasure(doc.MeasureAt(0, 0, 1));
    CCustomers copy = doc.m_customers;
    CCustomers sameFile = doc.m_customers;
    EXPECT_EQ(MergeCustomers(copy, sameFile).AddedAnything(), false);
    doc.m_customers = copy;
    doc.m_comm.m_nComPort = 4;
    doc.m_comm.m_nComPort = 1;
    EXPECT_FALSE(doc.IsStoreChanged());
}

// A store read in a form our writer does not give counts as changed and is
// written back in ours (version 7 as 8).
TEST_F(StoreChangesTest, AnOlderFormIsRewritten)
{
    fs::copy_file(fs::path(KVZ_SOURCE_DIR) / "tests" / "fixtures" / "store-v7.kzv", StorePath(),
                  fs::copy_options::overwrite_existing);
    CKVZViewDoc doc(dir.string());
    ASSERT_TRUE(doc.OpenStore());
    EXPECT_TRUE(doc.IsStoreChanged());
    ASSERT_TRUE(doc.SaveStore());
    EXPECT_EQ(ReadFileBytes(StorePath()).substr(30, 1), "\x08");
    EXPECT_FALSE(doc.IsStoreChanged());
}

// Another program put a store in place of ours while we ran: our next save
// keeps that file aside (said once, nothing asked), then writes ours.
TEST_F(StoreChangesTest, AFileReplacedMeanwhileIsSetAsideBeforeASave)
{
    CKVZViewDoc doc(dir.string());
    ASSERT_TRUE(doc.OpenStore());
    CStoreData theirs;
    theirs.m_comm.m_nComPort = 9;
    ASSERT_TRUE(CStoreFile::Save(StorePath().string(), theirs));
    const std::string theirBytes = ReadFileBytes(StorePath());

    ASSERT_TRUE(doc.SaveStore());
    EXPECT_TRUE(ReadFileBytes(StorePath()) == theirBytes) << "nothing of ours changed: nothing written";

    doc.m_comm.m_nComPort = 2;
    ASSERT_TRUE(doc.SaveStore());
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_EQ(spy.entries[0].icon, IErrorReporter::Icon::Warning);
    const std::string copy = spy.entries[0].text.substr(spy.entries[0].text.rfind('\n') + 1);
    // The document names its store by its folder and "/"; fs::path joins with
    // "\\" on Windows, so the name to expect is the document's own.
    EXPECT_TRUE(copy.starts_with(doc.StorePath() + "_")) << copy;
    EXPECT_TRUE(ReadFileBytes(copy) == theirBytes);
    EXPECT_TRUE(ReadFileBytes(StorePath()) == CStoreFile::WriteStore(doc));
    ASSERT_NE(doc.MeasureAt(0, 0, 0), nullptr) << "our measurements are still read from the file we opened";
}

// The start's read of the index tells how far it has come, measurement by
// measurement; told to end there, the store is not taken, nothing is said
// (the user chose it), and nothing is written to the file in this run.
TEST_F(StoreChangesTest, AStartEndedFromItsProgressWritesNothing)
{
    const uint64_t size = fs::file_size(StorePath());
    std::vector<uint64_t> told;
    {
        CKVZViewDoc doc(dir.string());
        doc.m_loadProgress = [&](uint64_t done, uint64_t total) {
            EXPECT_EQ(total, size);
            told.push_back(done);
            return true;
        };
        ASSERT_TRUE(doc.OpenStore());
        ASSERT_EQ(told.size(), static_cast<size_t>(Place(doc).GetCount()));
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_LE(told.back(), size);
    }
    const FileState before = StoreFileState();
    CKVZViewDoc doc(dir.string());
    doc.m_loadProgress = [](uint64_t, uint64_t) { return false; };
    EXPECT_FALSE(doc.OpenStore());
    EXPECT_TRUE(spy.entries.empty());
    EXPECT_EQ(doc.m_customers.GetCount(), 0);
    doc.m_comm.m_nBaudRate = 9600;
    EXPECT_FALSE(doc.SaveStore());
    EXPECT_TRUE(StoreFileState() == before);
    ASSERT_EQ(spy.entries.size(), 1u);
    EXPECT_EQ(spy.entries[0].text, doc.SaveRefusal());
    // The document's own name for its store, as above.
    EXPECT_TRUE(doc.SaveRefusal().starts_with("データファイルの読み込みを中止しました\n" + doc.StorePath()))
        << doc.SaveRefusal();
}
