/*
 * Runs OpenFileRetry on real files in a fresh folder and checks its results: 0 for an opened file,
 * -1 for a missing folder, -2 for a missing file and -3 for a lock that outlasts the wait. The
 * lock tests fork a child that holds the file, call OpenFileRetry in the parent and reap the child
 * at the end.
 */
#include "support/OpenFileRetry.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class OpenFileRetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestFolder("kvz_open");
        std::ofstream(dir / "present.txt") << "data";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Holds an exclusive lock on path in another process for the given time.
pid_t LockInChild(const fs::path& path, std::chrono::milliseconds hold)
{
    int ready[2];
    // The child writes to this pipe after its flock call and the parent blocks on reading it, so
    // the file is locked before the caller starts its clock.
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    // _exit skips the test program's own cleanup in the copied process, and the end of the process
    // releases the lock.
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        ::flock(fd, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        ::usleep(static_cast<useconds_t>(hold.count() * 1000));
        ::_exit(0);
    }
    char c;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return child;
}

}  // namespace

TEST_F(OpenFileRetryTest, MissingFolderAndMissingFileFailAtOnce)
{
    CxFileHandle file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenFileRetry((dir / "none" / "x.txt").string(), file, O_RDONLY), -1);
    EXPECT_EQ(OpenFileRetry((dir / "none" / "x.txt").string(), file, O_WRONLY | O_CREAT), -1);
    EXPECT_EQ(OpenFileRetry((dir / "missing.txt").string(), file, O_RDONLY), -2);
    // One limit covers all three calls: a missing path must not be waited for as a lock is.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(OpenFileRetryTest, OpensForReadingAndCreates)
{
    CxFileHandle file;
    EXPECT_EQ(OpenFileRetry((dir / "present.txt").string(), file, O_RDONLY, ShareMode::denyWrite), 0);
    EXPECT_TRUE(file.IsOpen());
    CxFileHandle created;
    EXPECT_EQ(OpenFileRetry((dir / "new.txt").string(), created, O_WRONLY | O_CREAT | O_TRUNC), 0);
    EXPECT_TRUE(fs::exists(dir / "new.txt"));
}

TEST_F(OpenFileRetryTest, WaitsForAnotherProgramsLock)
{
    const fs::path path = dir / "present.txt";
    const pid_t child = LockInChild(path, 1000ms);
    const auto start = std::chrono::steady_clock::now();
    CxFileHandle file;
    EXPECT_EQ(OpenFileRetry(path.string(), file, O_WRONLY | O_CREAT | O_TRUNC), 0);
    // The child's 1000 ms begin before the clock does, so the bound leaves 300 ms for that gap.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 700ms);
    ::waitpid(child, nullptr, 0);
    // Emptied only once the lock was ours.
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(OpenFileRetryTest, GivesUpWhenTheLockStays)
{
    const fs::path path = dir / "present.txt";
    const pid_t child = LockInChild(path, 1500ms);
    CxFileHandle file;
    // The limit of 400 ms runs out well before the child's 1500 ms.
    EXPECT_EQ(OpenFileRetry(path.string(), file, O_RDONLY, ShareMode::denyWrite, 400ms), -3);
    // Still the four bytes of "data" that SetUp wrote.
    EXPECT_EQ(fs::file_size(path), 4u);
    ::waitpid(child, nullptr, 0);
}
