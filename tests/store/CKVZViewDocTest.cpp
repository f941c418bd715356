/*
 * Checks the document that holds the store, tells the views about changes and keeps the measure on
 * display. Views that log each call show who receives which hint and in what order; temporary
 * folders let the store tests create, damage and reread real files. The damage tests fix the rule
 * that a store which failed to load may be overwritten only once a full copy of it exists. The
 * last tests cover lookups by sorted position and the shared ownership of the shown measure.
 */
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "store/CStoreFile.h"
#include "tests/common/TestFiles.h"
#include "tests/model/ReporterSpy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Received {
    int view;
    IKVZView* sender;
    std::uint32_t hint;
    void* object;
};

// Several views write to one log, so the log also gives the order between views. The view keeps a
// reference, so the vector must be declared before the view and outlive it.
class RecordingView : public IKVZView {
public:
    RecordingView(int id, std::vector<Received>& log) : m_id(id), m_log(log) {}
    void OnInitialUpdate() override { ++m_initialUpdates; }
    void OnUpdate(IKVZView* sender, std::uint32_t hint, void* object) override
    {
        m_log.push_back({m_id, sender, hint, object});
    }
    int m_initialUpdates = 0;

private:
    int m_id;
    std::vector<Received>& m_log;
};

// Declared ahead of the document in each test, so the folder is removed after the document is
// gone.
class TempFolder {
public:
    TempFolder()
    {
        // The process number separates test programs running at the same time, the counter
        // separates folders within one run.
        m_path = fs::temp_directory_path() / ("kvzdoc-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        fs::create_directories(m_path);
    }
    ~TempFolder() { RemoveTestFolder(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    static inline int s_count = 0;
    fs::path m_path;
};


CMeasure MeasureStartingAt(int day)
{
    CMeasure measure;
    measure.m_tmStart = CTimeEx(2024, 5, day, 10, 0, 0);
    return measure;
}

TEST(KVZHint, ValueTravelsInTheHighSixteenBits)
{
    const std::uint32_t hint = KVZHint::Make(KVZHint::kIntervalRange, 2500);
    // The action takes the low sixteen bits and the value is shifted above it: 2500 * 65536 + 102
    // = 163840102.
    EXPECT_EQ(hint, 102u + 2500u * 65536u);
    EXPECT_EQ(KVZHint::Action(hint), KVZHint::kIntervalRange);
    EXPECT_EQ(KVZHint::Value(hint), 2500u);
    EXPECT_EQ(KVZHint::Value(KVZHint::kShow), 0u);
}

TEST(KVZViewDoc, HintsReachEveryViewButTheSenderInOrder)
{
    CKVZViewDoc doc("/nonexistent");
    std::vector<Received> log;
    RecordingView a(1, log), b(2, log), c(3, log);
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.AddView(&b);  // registering twice changes nothing

    // Only the address matters; the document passes the pointer on unread.
    int page = 0;
    doc.UpdateAllViews(nullptr, KVZHint::kShow, &page);
    doc.UpdateAllViews(&b, KVZHint::kRefresh);
    doc.RemoveView(&a);
    doc.UpdateAllViews(nullptr, KVZHint::kPrintRect);

    // Three broadcasts give 3 + 2 + 2 entries: all views, then all but the sender b, then all but
    // the removed a. Entry 3 is therefore the first one of the second broadcast.
    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {1, 101}, {2, 101}, {3, 101}, {1, 105}, {3, 105}, {2, 104}, {3, 104}};
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].view, expected[i].first) << i;
        EXPECT_EQ(log[i].hint, expected[i].second) << i;
    }
    EXPECT_EQ(log[0].object, &page);
    EXPECT_EQ(log[3].sender, &b);
}

TEST(KVZViewDoc, ConstructionGivesTheDefaults)
{
    CKVZViewDoc doc("/data");
    EXPECT_EQ(doc.StorePath(), "/data/KVZ.DAT");
    EXPECT_EQ(doc.GetTitle(), "無題");
    EXPECT_EQ(doc.m_nTrigOrder, 0);
    EXPECT_EQ(doc.m_nLineHeight, 50);
    EXPECT_EQ(doc.m_nPrintTargets, 15);
    EXPECT_TRUE(doc.m_tmPrintFrom.IsValid());
    // With nothing shown yet, ShownMeasure() still returns a measure; callers recognise the empty
    // state by its invalid start time.
    EXPECT_FALSE(doc.ShownMeasure().m_tmStart.IsValid());
    EXPECT_EQ(doc.m_bSelPane, 1);
    EXPECT_EQ(doc.m_comm.m_nBaudRate, 115200);
}

TEST(KVZViewDoc, OpenStoreCreatesAMissingStoreAndAnnouncesIt)
{
    TempFolder folder;
    CKVZViewDoc doc(folder.Path().string());
    std::vector<Received> log;
    RecordingView view(1, log);
    doc.AddView(&view);
    // Moved away from 1 first, so that the reset made by OpenStore() can be seen.
    doc.m_nPaneMode = 4;

    ASSERT_TRUE(doc.OpenStore());
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "KVZ.DAT"));
    EXPECT_EQ(doc.GetTitle(), "KVZ.DAT");
    EXPECT_EQ(doc.GetPathName(), doc.StorePath());
    EXPECT_EQ(doc.m_nPaneMode, 1);
    // Exactly one hint: creating the store and opening it must not be announced separately.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].hint, KVZHint::kRefresh);
}

TEST(KVZViewDoc, CommittedChangesAreOnDiskAtOnce)
{
    TempFolder folder;
    CKVZViewDoc doc(folder.Path().string());
    ASSERT_TRUE(doc.OpenStore());
    doc.m_customers.ElementAt(doc.m_customers.FindOrAdd("需要家A")).m_strName = "需要家A";
    doc.m_comm.m_nComPort = 7;
    ASSERT_TRUE(doc.CommitStore());

    // A second document reads the file while the first still exists, so the data cannot have been
    // written by the first one's destructor. OnOpenDocument() is used because it fails on a
    // missing file, where OpenStore() would create one.
    CKVZViewDoc reread(folder.Path().string());
    ASSERT_TRUE(reread.OnOpenDocument(reread.StorePath()));
    EXPECT_EQ(reread.m_comm.m_nComPort, 7);
    ASSERT_EQ(reread.m_customers.GetCount(), 1);
    EXPECT_EQ(reread.m_customers.GetAt(0).m_strName, "需要家A");
}

TEST(KVZViewDoc, AFileThatDoesNotLoadLeavesTheStoreAsItWas)
{
    TempFolder folder;
    const fs::path foreign = folder.Path() / "foreign.kzv";
    std::ofstream(foreign) << "not a store";
    CKVZViewDoc doc(folder.Path().string());
    // A value set beforehand shows that neither failed load resets or half fills the settings.
    doc.m_comm.m_nComPort = 3;
    EXPECT_FALSE(doc.OnOpenDocument(foreign.string()));
    EXPECT_FALSE(doc.OnOpenDocument((folder.Path() / "missing.kzv").string()));
    EXPECT_EQ(doc.m_comm.m_nComPort, 3);
    EXPECT_EQ(doc.GetTitle(), "無題");
}

// A damaged store that was copied aside whole may be replaced: the message
// names the copy, and saves go on.
TEST(KVZViewDoc, ADamagedStoreCopiedAsideMayBeReplaced)
{
    TempFolder folder;
    const fs::path dir = folder.Path();
    const std::string bytes = "\x05wrong";
    WriteFileBytes(dir / "KVZ.DAT", bytes);
    // Created before the store is opened, so that it catches the message OpenStore() reports.
    ReporterSpy spy;
    CKVZViewDoc doc(dir.string());
    EXPECT_FALSE(doc.OpenStore());
    EXPECT_EQ(doc.SaveRefusal(), "");
    ASSERT_EQ(spy.entries.size(), 1u);
    const std::vector<std::string> names = NamesIn(dir);
    ASSERT_EQ(names.size(), 2u);
    // The copy's name is KVZ.DAT with a suffix, which sorts it after the store itself. Cutting off
    // the seven characters of the file name and adding the rest to the store path gives the full
    // path named in the message.
    const std::string copy = doc.StorePath() + names[1].substr(std::string("KVZ.DAT").size());
    EXPECT_EQ(spy.entries[0].text, "データファイルが壊れている可能性があります\n" + doc.StorePath() +
                                       "\n読み込む前のファイルを控えとして残しました\n" + copy);
    EXPECT_TRUE(ReadFileBytes(dir / names[1]) == bytes);
    EXPECT_TRUE(doc.SaveStore());
    // Still the one message from opening; the permitted save adds none.
    EXPECT_EQ(spy.entries.size(), 1u);
}

// The copy aside cannot be made (a folder holds its name): the damaged file
// is the only one there is, so it stays.
TEST(KVZViewDoc, ADamagedStoreWhoseCopyFailsIsNeverReplaced)
{
    TempFolder folder;
    const fs::path dir = folder.Path();
    const std::string bytes = "\x05wrong";
    WriteFileBytes(dir / "KVZ.DAT", bytes);
    CKVZViewDoc doc(dir.string());
    const std::string path = doc.StorePath();
    const std::time_t now = std::time(nullptr);
    // The name of the copy contains the time, and the clock may move on before OpenStore() runs.
    // Folders for five seconds in a row block whichever name it picks.
    for (std::time_t t = now; t < now + 5; ++t)
        fs::create_directory(PathFromUtf8(CStoreFile::DamagedCopyName(path, t)));

    ReporterSpy spy;
    EXPECT_FALSE(doc.OpenStore());
    ASSERT_EQ(spy.entries.size(), 1u);
    const std::string& said = spy.entries[0].text;
    EXPECT_TRUE(said.starts_with("データファイルが壊れている可能性があります\n" + path +
                                 "\nデータファイルの控えを作れませんでした\n" + path + "_"))
        << said;
    EXPECT_TRUE(said.ends_with("\n次に起動するまで、データファイルには何も書き込みません。")) << said;
    // The refusal keeps the full text of the report, so a later save can give the user the same
    // reason.
    EXPECT_EQ(doc.SaveRefusal(), said);
    EXPECT_FALSE(doc.SaveStore());
    EXPECT_TRUE(ReadFileBytes(dir / "KVZ.DAT") == bytes);
}

TEST(KVZViewDoc, NewDocumentKeepsTheStoreAndRunsTheInitialUpdates)
{
    TempFolder folder;
    CKVZViewDoc doc(folder.Path().string());
    std::vector<Received> log;
    RecordingView view(1, log);
    doc.AddView(&view);
    ASSERT_TRUE(doc.OpenStore());
    // Changed but not committed: OnNewDocument() must keep the data in memory and not load the
    // file again.
    doc.m_comm.m_nComPort = 5;

    doc.OnNewDocument();
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.GetTitle(), "無題");
    EXPECT_EQ(doc.m_comm.m_nComPort, 5);
    // The count covers the whole test, so OpenStore() before it must not have run an initial
    // update either.
    EXPECT_EQ(view.m_initialUpdates, 1);
}

TEST(KVZViewDoc, SortedPositionLookupsStopAtTheEdges)
{
    CKVZViewDoc doc("/nonexistent");
    CCustomer& customer = doc.m_customers.ElementAt(doc.m_customers.FindOrAdd("b"));
    CMeasures& names = customer.ElementAt(customer.FindOrAdd("meas"));
    // Added out of order on purpose; position 2 must be day 3 by sorting, not by insertion.
    for (const int day : {3, 1, 2}) {
        const CMeasure measure = MeasureStartingAt(day);
        names.ElementAt(names.FindOrAdd(measure.m_tmStart)) = measure;
    }
    // "A" sorts before "b" and pushes it to position 1. The references taken above are not used
    // after this insertion.
    doc.m_customers.ElementAt(doc.m_customers.FindOrAdd("A"));

    ASSERT_NE(doc.CustomerAt(0), nullptr);
    EXPECT_EQ(doc.CustomerAt(0)->m_strName, "A");
    // Customer "A" has no measurement names, so position 0 is already past the end and gives null,
    // as do a negative position and one beyond the last.
    EXPECT_EQ(doc.MeasNameAt(0, 0), nullptr);
    ASSERT_NE(doc.MeasureAt(1, 0, 2), nullptr);
    EXPECT_EQ(doc.MeasureAt(1, 0, 2)->m_tmStart.GetDay(), 3);
    EXPECT_EQ(doc.MeasureAt(1, 0, 3), nullptr);
    EXPECT_EQ(doc.MeasureAt(1, -1, 0), nullptr);
    EXPECT_EQ(doc.CustomerAt(2), nullptr);
}

}  // namespace

TEST(KVZViewDoc, ShownMeasureIsTheStoresObjectAndOutlivesChangesToTheStore)
{
    CKVZViewDoc doc("/data");
    CCustomer& customer = doc.m_customers.ElementAt(doc.m_customers.FindOrAdd("需要家"));
    CMeasures& measures = customer.ElementAt(customer.FindOrAdd("測定"));
    measures.ElementAt(measures.FindOrAdd(CTimeEx(2024, 5, 1, 10, 0, 0))).m_bChUse[3] = 1;
    // ShareAt() hands over a share of the store's own object, so the document and the store now
    // both own the same measure.
    doc.ShowMeasure(doc.MeasNameAt(0, 0)->ShareAt(0));
    EXPECT_EQ(&doc.ShownMeasure(), doc.MeasureAt(0, 0, 0).get()) << "表示 copies nothing";
    // Writing through ElementAt() while the measure is shared must leave the shown one alone: the
    // store goes on with an object of its own, and the shown flag stays 1.
    measures.ElementAt(0).m_bChUse[3] = 0;
    // Emptying the store drops only its own shares; the one held by the document keeps the shown
    // measure alive.
    doc.m_customers.RemoveAll();
    EXPECT_EQ(doc.ShownMeasure().m_bChUse[3], 1);
    EXPECT_EQ(doc.ShownMeasure().m_tmStart, CTimeEx(2024, 5, 1, 10, 0, 0));
    // Null clears the display and brings back the empty measure of a new document.
    doc.ShowMeasure(nullptr);
    EXPECT_FALSE(doc.ShownMeasure().m_tmStart.IsValid());
}
