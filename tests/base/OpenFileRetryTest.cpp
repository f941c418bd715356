/*
 * Checks what OpenFileRetry returns and how long it waits: 0 for an opened file, -1 for a missing
 * folder, -2 for a missing file, -3 for a lock that outlasts the wait. The tests share a fixture
 * that gives each a fresh folder with a four-byte present.txt. Locks come from a holder that opens
 * the file itself and closes it from a second thread after a set time.
 */
#include "base/OpenFileRetry.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>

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

// Holds path open exclusively, as another program would, for the given
// time: a second open of the same file is refused alike whether it comes
// from this process or another (Windows sharing modes, flock elsewhere).
class ExclusiveHolder {
public:
    ExclusiveHolder(const fs::path& path, std::chrono::milliseconds hold)
    {
        // Opened here and not in the thread, so the lock stands before the test makes its own
        // attempt.
        EXPECT_EQ(OpenFileRetry(path.string(), m_file, O_RDWR, ShareMode::exclusive, 0ms), 0);
        m_release = std::thread([this, hold] {
            std::this_thread::sleep_for(hold);
            m_file.Close();
        });
    }
    // The thread uses m_file, so it must have ended before the members are destroyed; destroying a
    // joinable std::thread would also end the program.
    ~ExclusiveHolder() { m_release.join(); }
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;

private:
    CxFileHandle m_file;
    std::thread m_release;
};

}  // namespace

TEST_F(OpenFileRetryTest, MissingFolderAndMissingFileFailAtOnce)
{
    CxFileHandle file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenFileRetry((dir / "none" / "x.txt").string(), file, O_RDONLY), -1);
    EXPECT_EQ(OpenFileRetry((dir / "none" / "x.txt").string(), file, O_WRONLY | O_CREAT), -1);
    EXPECT_EQ(OpenFileRetry((dir / "missing.txt").string(), file, O_RDONLY), -2);
    // Well under a second for three failures: none of them may be retried like a lock.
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
    const auto start = std::chrono::steady_clock::now();
    CxFileHandle file;
    {
        ExclusiveHolder other(path, 1000ms);
        EXPECT_EQ(OpenFileRetry(path.string(), file, O_WRONLY | O_CREAT | O_TRUNC), 0);
    }
    // The lock lasts 1000 ms; 700 leaves room for timer slack yet rules out an open that did not
    // wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 700ms);
    // Emptied only once the file was ours.
    file.Close();
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(OpenFileRetryTest, GivesUpWhenTheLockStays)
{
    const fs::path path = dir / "present.txt";
    ExclusiveHolder other(path, 800ms);
    CxFileHandle file;
    // The 400 ms wait runs out halfway through the 800 ms hold.
    EXPECT_EQ(OpenFileRetry(path.string(), file, O_RDONLY, ShareMode::denyWrite, 400ms), -3);
    EXPECT_EQ(fs::file_size(path), 4u);
}
