/*
 * Pins down how CProfileFile reads and rewrites an INI-style settings file, mostly by comparing
 * exact bytes on disk. The fixture tests share one pattern: put raw bytes at a path in a temporary
 * directory, call CProfileFile on that path, then read the bytes back without going through the
 * class. Comparing whole files shows that a write changes its own key and leaves the surrounding
 * lines alone. Two tests make the file busy or unreadable during a write, and a table checks the
 * integer parsing without a file.
 */
#include "app/CProfileFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "tests/common/ReplaceRules.h"

#include <sys/stat.h>
#endif

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QString Path() const { return m_dir.filePath(QStringLiteral("KVZView.INI")); }

    // Must return void, because ASSERT_TRUE leaves the function with a plain return. That return
    // ends only this helper, so the calling test carries on after a failed open.
    void WriteRaw(const QByteArray& bytes) const
    {
        QFile file(Path());
        // Opened without QIODevice::Text, so "\n" and "\r\n" reach the disk unchanged on every
        // platform.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened gives the same empty result as an empty one, so compare against
    // non-empty bytes.
    QByteArray ReadRaw() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // GoogleTest builds a new fixture for each test, so the directory starts empty and no profile
    // exists until a test writes one.
    QTemporaryDir m_dir;
};

TEST_F(ProfileFileTest, WindowsStyleFileReadsAndKeepsItsOtherLines)
{
    const QByteArray original =
        "; written by hand\r\n"
        "[check]\r\n"
        "RunningNum=0\r\n"
        "Version=2.0.0.2\r\n"
        "\r\n"
        "[Debug]\r\n"
        "ComDeb(0:Release,1:Debug)=1\r\n"
        "ComLog = 1 \r\n"
        "\r\n"
        "[Recent File List]\r\n"
        "File1=C:\\data\\a.kzv\r\n";
    WriteRaw(original);
    const CProfileFile profile(Path());

    // The default differs from the stored 0, which proves that a stored zero is not taken for a
    // missing value.
    EXPECT_EQ(profile.GetInt(QStringLiteral("check"), QStringLiteral("RunningNum"), 15685), 0);
    EXPECT_EQ(profile.GetString(QStringLiteral("CHECK"), QStringLiteral("version"), QString()),
              QStringLiteral("2.0.0.2"));
    EXPECT_EQ(profile.GetInt(QStringLiteral("Debug"), QStringLiteral("ComDeb(0:Release,1:Debug)"), 0), 1);
    EXPECT_EQ(profile.GetInt(QStringLiteral("Debug"), QStringLiteral("ComLog"), 0), 1);

    ASSERT_TRUE(profile.WriteString(QStringLiteral("check"), QStringLiteral("RunningNum"), QStringLiteral("15685")));
    QByteArray expected = original;
    expected.replace("RunningNum=0", "RunningNum=15685");
    EXPECT_EQ(ReadRaw(), expected);
}

TEST_F(ProfileFileTest, WriteCreatesFileSectionAndKey)
{
    const CProfileFile profile(Path());
    ASSERT_TRUE(profile.WriteString(QStringLiteral("check"), QStringLiteral("RunningNum"), QStringLiteral("15685")));
    // A null string is stored as an empty value, "Placement=", and does not remove the key.
    ASSERT_TRUE(profile.WriteString(QStringLiteral("Window"), QStringLiteral("Placement"), QString()));
    // Returns to the first section after a second one exists, so the key has to be inserted
    // mid-file, ahead of the blank line before [Window].
    ASSERT_TRUE(profile.WriteString(QStringLiteral("check"), QStringLiteral("Version"), QStringLiteral("2.0.0.2")));
    EXPECT_EQ(ReadRaw(), QByteArray("[check]\nRunningNum=15685\nVersion=2.0.0.2\n\n[Window]\nPlacement=\n"));
}

TEST_F(ProfileFileTest, NewKeyGoesAfterTheLastLineOfItsSection)
{
    WriteRaw("[Debug]\nComLog=0\n\n[Param]\nComPortAuto=1\n");
    const CProfileFile profile(Path());
    ASSERT_TRUE(profile.WriteString(QStringLiteral("debug"), QStringLiteral("ComDeb(0:Release,1:Debug)"),
                                    QStringLiteral("0")));
    EXPECT_EQ(ReadRaw(), QByteArray("[Debug]\nComLog=0\nComDeb(0:Release,1:Debug)=0\n\n[Param]\nComPortAuto=1\n"));
}

TEST_F(ProfileFileTest, MissingAndEmptyValuesGiveTheDefault)
{
    WriteRaw("[Param]\nComPortAuto=\nQuoted=\"a b\"\n");
    const CProfileFile profile(Path());
    // An empty value counts as missing for GetInt, which returns 1, but as present for GetString,
    // which returns an empty string and not "d".
    EXPECT_EQ(profile.GetInt(QStringLiteral("Param"), QStringLiteral("ComPortAuto"), 1), 1);
    EXPECT_EQ(profile.GetInt(QStringLiteral("Param"), QStringLiteral("Missing"), 7), 7);
    EXPECT_EQ(profile.GetInt(QStringLiteral("Nowhere"), QStringLiteral("ComPortAuto"), 3), 3);
    EXPECT_EQ(profile.GetString(QStringLiteral("Param"), QStringLiteral("ComPortAuto"), QStringLiteral("d")),
              QString());
    EXPECT_EQ(profile.GetString(QStringLiteral("Param"), QStringLiteral("Quoted"), QString()), QStringLiteral("a b"));
}

TEST(ProfileLeadingInt, ReadsLeadingDigitsLikeThePlatform)
{
    // Parsing stops at the first character that does not fit: "0x10" gives 0 and "1 2" gives 1.
    // 4294967295 is 2^32 - 1, which wraps to -1 in 32 bits.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"15685", 15685}, {"  42abc", 42}, {"-1", -1}, {"+3", 3}, {"abc", 0}, {"0x10", 0}, {"1 2", 1},
        {"4294967295", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CProfileFile::LeadingInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Another program that has the profile open for reading (an editor, a
// virus scanner) only delays a write: on Windows a file open without delete
// sharing cannot be renamed over, and a write that gave up there lost the
// setting.
TEST_F(ProfileFileTest, AWriteWaitsForAReaderOfTheFile)
{
    WriteRaw("[a]\nb=1\n");
    auto reader = std::make_unique<QFile>(Path());
    ASSERT_TRUE(reader->open(QIODevice::ReadOnly));
    // The async policy is needed: a deferred task would start only at get(), after the reader has
    // closed, and would never meet the open file.
    std::future<bool> written = std::async(std::launch::async, [this] {
        return CProfileFile(Path()).WriteString(QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("2"));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    reader.reset();
    EXPECT_TRUE(written.get());
    EXPECT_EQ(ReadRaw(), QByteArray("[a]\nb=1\nc=2\n"));
}

// A profile that is there but cannot be read is left as it is: a write must
// not put a file of its one key in its place. On Windows another program
// holds it open without sharing; elsewhere it is a file its user may write
// but not read.
TEST_F(ProfileFileTest, AWriteThatCannotReadTheFileLeavesIt)
{
    const QByteArray original = "[a]\nb=1\nc=2\n";
    WriteRaw(original);
    const auto writeKey = [this] {
        return CProfileFile(Path()).WriteString(QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("3"));
    };
#ifdef _WIN32
    // Share mode 0 refuses every other open while the handle lives, so it must be closed before
    // ReadRaw runs.
    const HANDLE held =
        ::CreateFileW(Path().toStdWString().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(writeKey());
    ::CloseHandle(held);
#else
    const TestUser user = ::geteuid() == 0 ? Nobody() : CurrentUser();  // root reads anything
    const std::string folder = m_dir.path().toStdString();
    const std::string file = Path().toStdString();
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    ASSERT_EQ(::chown(file.c_str(), user.uid, user.gid), 0);
    // The user owns the folder too, so the missing read permission on the file is what stands in
    // the way, not the folder's permissions.
    ASSERT_EQ(::chown(folder.c_str(), user.uid, user.gid), 0);
    EXPECT_EQ(RunAs(user, [&] { return writeKey() ? std::string("written") : std::string(); }), "");
#endif
    EXPECT_EQ(ReadRaw(), original);
}

}  // namespace

#ifndef _WIN32
TEST_F(ProfileFileTest, WritesKeepTheFileAsItsUserSetItUp)
{
    // The callback writes to the path it is handed, not to Path(), and changes b from 1 to 2 so
    // the content really differs.
    ReplaceRules::Check(m_dir.path().toStdString(), "[a]\nb=1\n", [](const std::string& path) {
        return CProfileFile(QString::fromStdString(path)).WriteString(QStringLiteral("a"), QStringLiteral("b"),
                                                                      QStringLiteral("2"));
    });
}
#endif
