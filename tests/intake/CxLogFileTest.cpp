/*
 * Tests the rotating log with a clock the tests set: which file a date leads to, when a file
 * starts afresh, what an entry looks like and how writers wait for each other. The fixture gives
 * each test its own folder and a ClockedLog that starts on 9 January 1998, a date belonging to
 * COMM_1.LOG, so most checks read that file. A LockHolder stands in for a second writer; it takes
 * the lock under the name the log derives from its file.
 */
#include "intake/CxLogFile.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::time_t LocalTime(int year, int month, int day, int hour = 12)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    // Lets the library decide about summer time, so the result is the given local hour in any time
    // zone.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// A log whose clock the test sets.
class ClockedLog : public TT::CxLogFile {
public:
    std::time_t now = LocalTime(1998, 1, 9);
    uint32_t tick = 1000;

protected:
    std::time_t Now() const override { return now; }
    uint32_t Tick() const override { return tick; }
};

class CxLogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named after the running test, so tests don't find each other's files.
        dir = FreshTestFolder("kvz_log", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        log.SetBase((dir / "COMM_").string());
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    ClockedLog log;
};

}  // namespace

TEST_F(CxLogFileTest, DefaultsAreThoseOfBothLogs)
{
    TT::CxLogFile plain;
    EXPECT_EQ(plain.m_bRotate, 1);
    EXPECT_EQ(plain.m_bTick, 1);
    EXPECT_EQ(plain.m_nOpenWait, 10000);
    EXPECT_EQ(plain.m_nDays, 7);
    EXPECT_EQ(plain.m_nFiles, 4);
    EXPECT_EQ(plain.m_nMaxSize, 0x500000);
    EXPECT_TRUE(plain.GetBase().empty());
}

TEST_F(CxLogFileTest, PeriodPicksTheFileInTurn)
{
    EXPECT_EQ(log.RotatingName(LocalTime(1998, 1, 8)), log.GetBase() + "0.LOG");
    EXPECT_EQ(log.RotatingName(LocalTime(1998, 1, 9)), log.GetBase() + "1.LOG");
    // 28 days after 9 January. Four files of seven days each make a full turn in 4 * 7 = 28 days,
    // so slot 1 comes round again.
    EXPECT_EQ(log.RotatingName(LocalTime(1998, 2, 6)), log.GetBase() + "1.LOG");
}

TEST_F(CxLogFileTest, LockNameIsTheLastTwentyCharactersMadeSafe)
{
    // Shorter than twenty characters, so all of it stays. The colon is kept, while backslash and
    // dot turn into underscores.
    EXPECT_EQ(TT::CxLogFile::LockName("C:\\data\\COMM_0.LOG"), "C:_data_COMM_0_LOG");
    EXPECT_EQ(TT::CxLogFile::LockName("/var/tmp/my logs/KVZView0.LOG"), "my_logs_KVZView0_LOG");
}

TEST_F(CxLogFileTest, EntriesAppendWithLineEnds)
{
    // The first flag asks for a time stamp, the second for a line end, so "sec" and "ond" below
    // join into one line.
    log.Write("first", false, true);
    log.Write("sec", false, false);
    log.Write("ond", false, true);
    EXPECT_EQ(ReadFileBytes(dir / "COMM_1.LOG"), "first\r\nsecond\r\n");
}

TEST_F(CxLogFileTest, FileOfAnEarlierPeriodStartsAfresh)
{
    log.Write("old", false, true);
    log.now = LocalTime(1998, 1, 10);
    log.Write("same period", false, true);
    EXPECT_EQ(ReadFileBytes(dir / "COMM_1.LOG"), "old\r\nsame period\r\n");
    log.now = LocalTime(1998, 2, 6);  // 28 days on: period 5 uses slot 1 again
    log.Write("new", false, true);
    EXPECT_EQ(ReadFileBytes(dir / "COMM_1.LOG"), "new\r\n");
}

TEST_F(CxLogFileTest, OversizedFileStartsAfresh)
{
    log.m_nMaxSize = 10;
    log.Write("0123456789", false, false);
    log.Write("x", false, false);  // 10 bytes: not above the limit
    EXPECT_EQ(ReadFileBytes(dir / "COMM_1.LOG"), "0123456789x");
    // The size is checked before writing: the file now has 11 bytes, above the limit of 10, so it
    // is emptied first. A file can thus exceed the limit by its last entry.
    log.Write("y", false, false);
    EXPECT_EQ(ReadFileBytes(dir / "COMM_1.LOG"), "y");
}

TEST_F(CxLogFileTest, UnopenableFileFallsBackToTheELog)
{
    fs::create_directory(dir / "COMM_1.LOG");
    // A folder with something in it can be neither opened as a log nor simply removed.
    std::ofstream(dir / "COMM_1.LOG" / "keep") << "x";
    // Shortens the default wait of 10000, which this write would otherwise sit through.
    log.m_nOpenWait = 200;
    log.Write("fallback", false, true);
    EXPECT_EQ(ReadFileBytes(dir / "COMM_E.LOG"), "fallback\r\n");
}

TEST_F(CxLogFileTest, StampCarriesTicksAndTheirDifference)
{
    log.tick = 5000;
    log.Write("a", true, true);
    log.tick = 5123;
    log.now += 1;
    log.Write("b", true, true);
    const std::string text = ReadFileBytes(dir / "COMM_1.LOG");
    // The b before the line end ties the match to the second entry, whose difference is 5123 -
    // 5000 = 123.
    const std::regex line(R"((\d\d)/(\d\d) (\d\d):(\d\d):(\d\d)\[(\d{8})\]\( *(\d+)\)b\r\n$)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, line)) << text;
    EXPECT_EQ(m[1], "01");
    EXPECT_EQ(m[2], "09");
    EXPECT_EQ(m[3], "12");
    EXPECT_EQ(m[6], "00005123");
    EXPECT_EQ(m[7], "123");
    // Date and time, "01/09 12:00:00", take 14 characters, so the tick bracket follows at index
    // 14.
    EXPECT_EQ(text.find("[00005000]("), 14u);
}

TEST_F(CxLogFileTest, PlainStampWithoutTicks)
{
    log.m_bTick = 0;
    log.Printf("n=%d", 42);
    EXPECT_EQ(ReadFileBytes(dir / "COMM_1.LOG"), "01/09 12:00:00 n=42\r\n");
}

TEST_F(CxLogFileTest, EmptyBaseWritesNothing)
{
    log.SetBase("");
    log.Printf("x");
    log.WriteLine("y");
    EXPECT_TRUE(fs::is_empty(dir));
}

#ifdef _WIN32
// Another holder of the named mutex the log takes: a thread of its own (the
// system's named mutex is the same object in every process).
class LockHolder {
public:
    explicit LockHolder(const std::string& name)
    {
        std::promise<void> held;
        m_holder = std::thread([this, name, &held] {
            // TRUE makes this thread the owner. A mutex can be released only by its owner, so the
            // thread stays here until told to let go.
            const HANDLE mutex = ::CreateMutexA(nullptr, TRUE, name.c_str());
            held.set_value();
            m_release.get_future().wait();
            ::ReleaseMutex(mutex);
            ::CloseHandle(mutex);
        });
        held.get_future().wait();
    }
    ~LockHolder() { Release(); }
    void Release()
    {
        // Makes a second call harmless, since the destructor calls Release again and a promise can
        // be set just once.
        if (m_holder.joinable()) {
            m_release.set_value();
            m_holder.join();
        }
    }

private:
    std::promise<void> m_release;
    std::thread m_holder;
};
#else
// Another holder of the log's lock: a process that holds the lock file.
class LockHolder {
public:
    explicit LockHolder(const std::string& name)
    {
        // Must be the same path the log builds for its lock file, or the two would never meet.
        const fs::path lockPath = fs::temp_directory_path() / ("kvzlog_" + name + ".lock");
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            throw std::runtime_error("pipe");
        m_child = ::fork();
        if (m_child == 0) {
            const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0666);
            ::flock(fd, LOCK_EX);
            // Written after flock has returned, so the constructor, which blocks on this byte,
            // ends only once the lock is held.
            char c = 1;
            (void)!::write(ready[1], &c, 1);
            (void)!::read(m_release[0], &c, 1);
            ::_exit(0);
        }
        char c;
        (void)!::read(ready[0], &c, 1);
    }
    ~LockHolder() { Release(); }
    void Release()
    {
        if (m_child > 0) {
            const char c = 1;
            (void)!::write(m_release[1], &c, 1);
            ::waitpid(m_child, nullptr, 0);
            // Marks the child as collected, so the call from the destructor does nothing. The lock
            // went with the child's exit.
            m_child = -1;
        }
    }

private:
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
};
#endif

TEST_F(CxLogFileTest, WriterWaitsForTheHolderOfTheLock)
{
    const std::string name = log.RotatingName(log.now);
    LockHolder holder(TT::CxLogFile::LockName(name));
    auto writer = std::async(std::launch::async, [&] { log.Write("after", false, true); });
    // EXPECT keeps the test going to Release. On an early return writer would be destroyed before
    // holder, and its destructor would wait for a task still blocked by the lock.
    EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // The lock comes before the file: a waiting writer must not even have created it.
    EXPECT_FALSE(fs::exists(name));
    holder.Release();
    writer.get();
    EXPECT_EQ(ReadFileBytes(name), "after\r\n");
}
