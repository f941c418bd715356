// A store file the start could not read whole, or one a save would not be
// let through, is kept as it is for the run: said once, every save refused,
// nothing written over it. What an unprivileged user meets runs as "nobody"
// in a forked child (the tests run as root in CI).
#include "store/CKVZViewDoc.h"
#include "store/CStoreFile.h"

#include "model/CLogLines.h"
#include "tests/common/AsOtherUser.h"
#include "tests/common/TestFiles.h"
#include "tests/model/ReporterSpy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kNothingWritten = "\n次に起動するまで、データファイルには何も書き込みません。";

std::string Expect(bool holds, const std::string& what)
{
    return holds ? std::string() : what + "\n";
}

std::string StoreWithACustomer()
{
    CStoreData data;
    data.m_customers.ElementAt(data.m_customers.FindOrAdd("需要家")).m_strName = "需要家";
    return CStoreFile::WriteStore(data);
}

// A data folder of user's holding the store file bytes, of that mode and owner.
fs::path DataFolder(const std::string& name, const TestUser& user, const std::string& bytes, unsigned mode,
                    uid_t owner)
{
    const fs::path dir = FreshTestFolder("kvz_kept", name);
    ::chmod(dir.c_str(), 0755);
    const fs::path store = dir / "KVZ.DAT";
    WriteFileBytes(store, bytes);
    ::chmod(store.c_str(), mode);
    if (::chown(store.c_str(), owner, owner == user.uid ? user.gid : 0) != 0 || ::chown(dir.c_str(), user.uid, user.gid) != 0)
        ADD_FAILURE() << "cannot give " << dir << " to " << user.name;
    return dir;
}

// Opens the store in dir, then tries every way of saving: each is refused
// with the message the start reported once. What went wrong, one line each.
std::string KeptForTheRun(const fs::path& dir, bool loads, const std::string& message)
{
    ReporterSpy spy;
    CKVZViewDoc doc(dir.string());
    std::string failures = Expect(doc.OpenStore() == loads, loads ? "not loaded" : "loaded");
    failures += Expect(spy.entries.size() == 1 && spy.entries[0].text == message,
                       "the start said " + (spy.entries.empty() ? std::string("nothing") : spy.entries[0].text));
    failures += Expect(doc.SaveRefusal() == message, "refusal " + doc.SaveRefusal());
    doc.m_customers.ElementAt(doc.m_customers.FindOrAdd("新規")).m_strName = "新規";
    failures += Expect(!doc.SaveStore(), "SaveStore saved");
    failures += Expect(!doc.CommitStore(), "CommitStore saved");
    failures += Expect(!doc.OnSaveDocument((dir / "elsewhere.kzv").string()), "saved elsewhere");
    failures += Expect(spy.entries.size() == 4, std::to_string(spy.entries.size()) + " reports");
    for (size_t i = 1; i < spy.entries.size(); ++i)
        failures += Expect(spy.entries[i].text == message, "a refusal said " + spy.entries[i].text);
    return failures;
}

}  // namespace

// As the user met it: a store another user owns (mode 600), or one
// with mode 000. No copy either: the file could not even be read.
TEST(StoreKept, AStoreThatCannotBeOpenedIsNeverReplaced)
{
    const TestUser user = CurrentUser().uid == 0 ? Nobody() : CurrentUser();
    const std::string bytes = StoreWithACustomer();
    const struct {
        const char* name;
        unsigned mode;
        uid_t owner;
    } cases[] = {{"others", 0600, 0}, {"mode000", 0000, user.uid}};
    for (const auto& c : cases) {
        if (c.owner != user.uid && CurrentUser().uid != 0)
            continue;  // only root can make another user's file
        const fs::path dir = DataFolder(c.name, user, bytes, c.mode, c.owner);
        const std::string path = (dir / "KVZ.DAT").string();
        const std::string message = "データファイルを読み込めませんでした\n" + path +
                                    "\nファイルを開くことが出来ません: Permission denied" + kNothingWritten;
        EXPECT_EQ(RunAs(user, [&] { return KeptForTheRun(dir, false, message); }), "") << c.name;
        EXPECT_TRUE(ReadFileBytes(dir / "KVZ.DAT") == bytes) << c.name;
        EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"KVZ.DAT"}) << c.name;
        RemoveTestFolder(dir);
    }
}

TEST(StoreKept, AStoreThatALinkLeadsNowhereIsNeverReplaced)
{
    const fs::path dir = FreshTestFolder("kvz_kept", "dangling");
    fs::create_symlink("../moved/KVZ.DAT", dir / "KVZ.DAT");
    const std::string path = (dir / "KVZ.DAT").string();
    const std::string message = "データファイルを読み込めませんでした\n" + path +
                                "\nファイルを開くことが出来ません: No such file or directory" + kNothingWritten;
    EXPECT_EQ(KeptForTheRun(dir, false, message), "");
    EXPECT_TRUE(fs::is_symlink(dir / "KVZ.DAT"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "moved"));
    RemoveTestFolder(dir);
}

// A store its user made read-only loads, and is said once to stay as it is:
// for root, a file without a write bit; for another user, one whose bits do
// not let that user write, in a folder that would let a rename through.
TEST(StoreKept, AReadOnlyStoreLoadsAndIsKept)
{
    const std::string bytes = StoreWithACustomer();
    const TestUser me = CurrentUser();
    const TestUser nobody = Nobody();
    const struct {
        const char* name;
        TestUser user;
        unsigned mode;
        uid_t owner;
    } cases[] = {{"self444", me, 0444, me.uid}, {"nobody444", nobody, 0444, nobody.uid}, {"root644", nobody, 0644, 0}};
    for (const auto& c : cases) {
        if (CurrentUser().uid != 0 && c.user.uid != me.uid)
            continue;  // only root can become another user
        const fs::path dir = DataFolder(c.name, c.user, bytes, c.mode, c.owner);
        const std::string message = "データファイルに書き込めません\n" + (dir / "KVZ.DAT").string() +
                                    "\n読み取り専用のファイルです" + kNothingWritten;
        EXPECT_EQ(RunAs(c.user, [&] { return KeptForTheRun(dir, true, message); }), "") << c.name;
        EXPECT_TRUE(ReadFileBytes(dir / "KVZ.DAT") == bytes) << c.name;
        struct stat st {};
        ::stat((dir / "KVZ.DAT").c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        RemoveTestFolder(dir);
    }
}

// What a killed save left beside the store goes at the next start, and the
// log says so; a save that still runs keeps its file, and so do other files.
TEST(StoreKept, TheStartRemovesWhatKilledSavesLeft)
{
    const fs::path dir = FreshTestFolder("kvz_kept", "leftovers");
    for (const char* name : {"KVZ.DAT.tmp~ab12CD", "KVZ.DAT.tmp~runnin", "KVZ.DAT.tmp~longer1", "KVZ.DAT_20240101000000",
                             "other.tmp~abcdef"})
        WriteFileBytes(dir / name, "partial");
    const int running = ::open((dir / "KVZ.DAT.tmp~runnin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    CLogLines log;
    CKVZViewDoc doc(dir.string(), &log);
    ASSERT_TRUE(doc.OpenStore());
    ::close(running);
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"KVZ.DAT", "KVZ.DAT.tmp~longer1", "KVZ.DAT.tmp~runnin",
                                                       "KVZ.DAT_20240101000000", "other.tmp~abcdef"}));
    EXPECT_EQ(log.m_lines,
              std::vector<std::string>{"中断された保存の一時ファイルを削除しました: " + (dir / "KVZ.DAT.tmp~ab12CD").string()});
    RemoveTestFolder(dir);
}
