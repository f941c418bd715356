// Replacing a file whole: what a reader holding it, a read-only file and the
// file's attributes do to a replacement.
#include "model/FileBytes.h"

#include "model/CArchive.h"
#include "model/CArchiveException.h"
#include "model/IWaitIndicator.h"
#include "base/OpenFileRetry.h"
#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Notes the waits shown; gives up at the step the test asks for.
class WaitSpy : public IWaitIndicator {
public:
    WaitSpy() : m_previous(SetWaitIndicator(this)) {}
    ~WaitSpy() override { SetWaitIndicator(m_previous); }

    void Begin(const std::string& text, std::chrono::milliseconds limit) override
    {
        m_text = text;
        m_limit = limit;
        ++m_begun;
    }
    bool Step(std::chrono::milliseconds) override { return ++m_steps != m_giveUpAtStep; }
    void End() override { ++m_ended; }

    std::string m_text;
    std::chrono::milliseconds m_limit{};
    int m_begun = 0;
    int m_steps = 0;
    int m_ended = 0;
    int m_giveUpAtStep = 0;

private:
    IWaitIndicator* m_previous;
};

class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = FreshTestFolder("kvz_filebytes", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_path = m_dir / "KVZ.DAT";
        WriteFileBytes(m_path, "old");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Replace(const std::string& bytes, std::chrono::milliseconds heldWait = 1s)
    {
        WriteFileAtomically(
            Utf8FromPath(m_path), [&](CArchive& ar) { ar.WriteBytes(bytes.data(), bytes.size()); }, heldWait);
    }
    // Holds the file open for reading, as another program may, for ms.
    std::future<void> HoldFor(std::chrono::milliseconds ms)
    {
        auto reader = std::make_shared<CxFileHandle>();
        EXPECT_EQ(OpenFileRetry(Utf8FromPath(m_path), *reader, O_RDONLY, ShareMode::denyWrite, 0ms), 0);
        return std::async(std::launch::async, [reader, ms] {
            std::this_thread::sleep_for(ms);
            reader->Close();
        });
    }
    std::size_t FilesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
    fs::path m_path;
};

}  // namespace

// A reader that lets go within the limit only delays the replacement.
TEST_F(FileBytesTest, AReaderLettingGoWithinTheLimitOnlyDelaysTheReplacement)
{
    std::future<void> reader = HoldFor(400ms);
    Replace("new");
    reader.get();
    EXPECT_EQ(ReadFileBytes(m_path), "new");
    EXPECT_EQ(FilesInFolder(), 1u);
}

#ifdef _WIN32
// Windows refuses to replace a file that is open: the replacement waits for
// up to its limit under the wait indicator, then fails, the old file whole
// and the temporary file gone. A user who gives up ends the wait at once.
TEST_F(FileBytesTest, AFileHeldBeyondTheLimitIsLeftAsItWas)
{
    WaitSpy spy;
    std::future<void> reader = HoldFor(3s);
    const auto start = Clock::now();
    EXPECT_THROW(Replace("new", 1s), CFileException);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 1s);
    EXPECT_LT(waited, 2500ms);
    EXPECT_EQ(spy.m_begun, 1);
    EXPECT_EQ(spy.m_ended, 1);
    EXPECT_EQ(spy.m_limit, 1s);
    EXPECT_NE(spy.m_text.find(Utf8FromPath(m_path)), std::string::npos);
    EXPECT_GE(spy.m_steps, 4);

    spy.m_steps = 0;
    spy.m_giveUpAtStep = 2;
    EXPECT_THROW(Replace("new", 60s), CFileException);
    EXPECT_EQ(spy.m_steps, 2);
    reader.get();
    EXPECT_EQ(ReadFileBytes(m_path), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}

// The replacement keeps what the user set on the file: here it is hidden.
TEST_F(FileBytesTest, ReplacingKeepsTheFilesAttributes)
{
    ASSERT_TRUE(::SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    Replace("new");
    EXPECT_EQ(ReadFileBytes(m_path), "new");
    EXPECT_EQ(::GetFileAttributesW(m_path.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));
}

// A read-only file is refused in words, before anything is written.
TEST_F(FileBytesTest, AReadOnlyFileIsRefused)
{
    ASSERT_TRUE(::SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_READONLY));
    bool written = false;
    try {
        WriteFileAtomically(Utf8FromPath(m_path), [&](CArchive&) { written = true; });
        ADD_FAILURE() << "replaced";
    } catch (const CFileException& e) {
        EXPECT_STREQ(e.what(), "読み取り専用のファイルです");
    }
    EXPECT_FALSE(written);
    ::SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileBytes(m_path), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}
#endif
