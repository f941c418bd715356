/*
 * Tests how the program's settings and window placement pass through an INI profile, and which
 * home folder the program picks. The fixture points its settings object at a fresh temporary
 * folder; Get and Set work on the raw profile text, so a test sees what is stored and not only
 * what the object remembers. Where a value has to last, a second settings object is given the same
 * folder and base name and must read back what the first one wrote. The home folder tests need no
 * profile: they hand folders to a static function and compare its answer with the platform's
 * application data folder.
 */
#include "app/CAppSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    // Folder and base name together decide which INI file is used, so a test that makes a second
    // settings object must pass this same pair to reach the same values.
    void SetUp() override { m_settings.SetPaths(m_dir.path().toStdString(), "kvzview"); }

    // A key that is absent reads as <missing>, which keeps it apart from a key stored with an
    // empty value; the first-run test relies on that difference.
    QString Get(const char* section, const char* key) const
    {
        return m_settings.Profile().GetString(QString::fromLatin1(section), QString::fromLatin1(key),
                                              QStringLiteral("<missing>"));
    }
    // Plants a value as if it had been in the profile beforehand. Section and key are taken as
    // Latin-1 and only the value as UTF-8, so Japanese text belongs in the value alone.
    void Set(const char* section, const char* key, const char* value) const
    {
        m_settings.Profile().WriteString(QString::fromLatin1(section), QString::fromLatin1(key),
                                         QString::fromUtf8(value));
    }

    // Declared before m_settings, so it is destroyed after it and the folder still exists while
    // the settings object goes away.
    QTemporaryDir m_dir;
    CAppSettings m_settings;
};

TEST(AppSettingsPaths, IniPathFollowsTheBaseName)
{
    // A base name without a dot gets .INI appended; one that has a dot, such as kvz.view, is used
    // as it stands. An empty name has no dot either and gives a bare .INI.
    EXPECT_EQ(CAppSettings::IniPathFor("/opt/kvz", "kvzview"), "/opt/kvz/kvzview.INI");
    EXPECT_EQ(CAppSettings::IniPathFor("/opt/kvz", "kvz.view"), "/opt/kvz/kvz.view");
    EXPECT_EQ(CAppSettings::IniPathFor("/opt/kvz", ""), "/opt/kvz/.INI");

    CAppSettings settings;
    // The trailing slash is dropped before DATA is appended, so neither path ends up with a
    // doubled slash.
    settings.SetPaths("/home/u/kvz/", "kvzview");
    EXPECT_EQ(settings.m_strExeDir, "/home/u/kvz");
    EXPECT_EQ(settings.m_strDataDir, "/home/u/kvz/DATA");
}

TEST_F(AppSettingsTest, FirstRunWritesTheDefaultsBack)
{
    m_settings.ReadSettings();
    // With no RunningNum stored the check passes, so a first run is not taken for a killed one. It
    // has to come before WriteRunningNum(0), because a stored 0 is what makes the check fail.
    EXPECT_TRUE(m_settings.CheckCleanExit());
    m_settings.WriteRunningNum(0);
    m_settings.WriteVersion();

    EXPECT_EQ(m_settings.m_bWpValid, 0);
    EXPECT_EQ(m_settings.m_nComDeb, 0);
    EXPECT_EQ(m_settings.m_nComLog, 0);
    EXPECT_EQ(m_settings.m_nComPortAuto, 1);
    EXPECT_EQ(m_settings.m_nTriggGrouping, 1);
    EXPECT_EQ(Get("check", "RunningNum"), QStringLiteral("0"));
    EXPECT_EQ(Get("check", "Version"), QStringLiteral("2.0.0.2"));
    // Empty, not <missing>: the key has been written although there is no placement to store yet.
    EXPECT_EQ(Get("Window", "Placement"), QString());
    EXPECT_EQ(Get("Debug", "ComDeb(0:Release,1:Debug)"), QStringLiteral("0"));
    EXPECT_EQ(Get("Debug", "ComLog"), QStringLiteral("0"));
    // The default 1 is used in memory without the key being written, unlike ComDeb and ComLog in
    // the same section.
    EXPECT_EQ(Get("Debug", "TriggGrouping"), QStringLiteral("<missing>"));
    EXPECT_EQ(Get("Param", "ComPortAuto"), QStringLiteral("1"));
}

TEST_F(AppSettingsTest, ValuesOtherThanTheWriteBackOnesStayUntouched)
{
    Set("Param", "ComPortAuto", "0");
    // The value is read as its leading number, 1. The text must survive as it is, since writing
    // back a plain 1 would lose the remark after it.
    Set("Debug", "ComLog", "1 ; on");
    Set("Debug", "TriggGrouping", "0");
    m_settings.ReadSettings();
    EXPECT_EQ(m_settings.m_nComPortAuto, 0);
    EXPECT_EQ(m_settings.m_nComLog, 1);
    EXPECT_EQ(m_settings.m_nTriggGrouping, 0);
    EXPECT_EQ(Get("Param", "ComPortAuto"), QStringLiteral("0"));
    EXPECT_EQ(Get("Debug", "ComLog"), QStringLiteral("1 ; on"));
}

TEST_F(AppSettingsTest, FileDialogFoldersLiveInTheProfilePerKindOfFile)
{
    m_settings.WriteFolder(CFileFolders::kRecorderText, QStringLiteral("/srv/記録"));
    m_settings.WriteFolder(CFileFolders::kDataFile, QStringLiteral("/srv/data"));
    EXPECT_EQ(Get("Folders", "RecorderText"), QStringLiteral("/srv/記録"));
    EXPECT_EQ(Get("Folders", "DataFile"), QStringLiteral("/srv/data"));
    // Each kind of file has its own key, so writing two of them must not create the third.
    EXPECT_EQ(Get("Folders", "Store"), QStringLiteral("<missing>"));

    CAppSettings again;
    again.SetPaths(m_dir.path().toStdString(), "kvzview");
    EXPECT_EQ(again.ReadFolder(CFileFolders::kRecorderText), QStringLiteral("/srv/記録"));
    EXPECT_EQ(again.ReadFolder(CFileFolders::kStore), QString());
}

// The printer setup lasts across runs: printer, paper and orientation in
// section "Print"; a first run reads nothing (A4 portrait, default printer).
TEST_F(AppSettingsTest, PrinterSetupLivesInTheProfile)
{
    const CAppSettings::PrintSetup first = m_settings.ReadPrintSetup();
    EXPECT_TRUE(first.printer.isEmpty());
    EXPECT_TRUE(first.paper.isEmpty());
    EXPECT_FALSE(first.landscape);
    m_settings.WritePrintSetup({QStringLiteral("事務所"), QStringLiteral("B5"), true});
    EXPECT_EQ(Get("Print", "Paper"), QStringLiteral("B5"));
    CAppSettings again;
    again.SetPaths(m_dir.path().toStdString(), "kvzview");
    const CAppSettings::PrintSetup read = again.ReadPrintSetup();
    EXPECT_EQ(read.printer, QStringLiteral("事務所"));
    EXPECT_EQ(read.paper, QStringLiteral("B5"));
    EXPECT_TRUE(read.landscape);
}

TEST_F(AppSettingsTest, KilledRunIsNoticedOnce)
{
    // A stored 0 is what a run leaves behind when it set its mark and never got to replace it with
    // kRunningNumClean.
    Set("check", "RunningNum", "0");
    EXPECT_FALSE(m_settings.CheckCleanExit());
    m_settings.WriteRunningNum(CAppSettings::kRunningNumClean);
    EXPECT_TRUE(m_settings.CheckCleanExit());
}

TEST_F(AppSettingsTest, PlacementRoundTripsThroughTheProfile)
{
    // Position and size go in, corners are stored: 10 + 800 = 810 and 20 + 600 = 620. The right
    // edge is thus left plus width, one more than QRect::right() would give. The normal rectangle
    // is kept although the window is maximized.
    m_settings.TakePlacement(QRect(10, 20, 800, 600), true, false);
    m_settings.WritePlacement();
    EXPECT_EQ(Get("Window", "Placement"), QStringLiteral("0 , 3 , -1 , -1 , -1 , -1 , 10 , 20 , 810 , 620"));

    CAppSettings again;
    again.SetPaths(m_dir.path().toStdString(), "kvzview");
    again.ReadSettings();
    EXPECT_EQ(again.m_bWpValid, 1);
    EXPECT_TRUE(again.StartsMaximized());
    EXPECT_EQ(again.RestoredNormalRect(), QRect(10, 20, 800, 600));
}

TEST(AppSettingsPlacement, ParsesOnlyTenNumbers)
{
    // Blanks around the commas are optional. The third case stops after nine numbers and is
    // refused as a whole, so no partly filled rectangle counts as valid.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"0 , 1 , -1 , -1 , -1 , -1 , 10 , 20 , 810 , 620", true},
        {"0,1,-1,-1,-1,-1,10,20,810,620", true},
        {"0 , 1 , -1 , -1 , -1 , -1 , 10 , 20 , 810", false},
        {"", false},
        {"garbage", false},
    };
    for (const auto& c : cases) {
        WindowPlacement wp;
        EXPECT_EQ(CAppSettings::ParsePlacement(c.text, wp), c.valid) << c.text;
    }
}

TEST(AppSettingsPlacement, NormalRectangleFallsBackWhenNeitherCornerIsOnScreen)
{
    // A corner with a negative coordinate counts as off screen, and one good corner is enough to
    // keep the rectangle. In the last case the top-left fails by x = -10 and the bottom-right by y
    // = -1, so the positive 10 and 700 do not help.
    const struct {
        int left, top, right, bottom;
        bool restored;
    } cases[] = {
        {-300, -200, -10, -5, false},   // all negative
        {-50, 10, 700, 500, true},      // bottom-right inside
        {100, 100, 900, 700, true},
        {10, 10, -1, -1, true},         // top-left inside
        {-10, 10, 700, -1, false},
    };
    for (const auto& c : cases) {
        CAppSettings settings;
        // The rectangle is filled in by hand here, so the valid flag has to be set by hand as
        // well.
        settings.m_bWpValid = 1;
        settings.m_wp.left = c.left;
        settings.m_wp.top = c.top;
        settings.m_wp.right = c.right;
        settings.m_wp.bottom = c.bottom;
        const auto rect = settings.RestoredNormalRect();
        EXPECT_EQ(rect.has_value(), c.restored) << c.left << ',' << c.top;
        if (rect) {
            EXPECT_EQ(rect->topLeft(), QPoint(c.left, c.top));
        }
    }
    // The flag keeps its initial value here, and that alone must hold the rectangle back, whatever
    // the coordinates are.
    CAppSettings invalid;
    invalid.m_wp.left = 10;
    EXPECT_FALSE(invalid.RestoredNormalRect().has_value());
}

}  // namespace

#include "app/CKVZViewApp.h"

#include <QStandardPaths>
#include <QDir>
#include <QFileInfo>

namespace {

// The option wins even when the program folder would do, and loses its trailing slash. Without an
// option an existing program folder is the home; one that does not exist gives way to the
// application data folder.
TEST(AppHomeFolder, OptionThenProgramFolderThenApplicationData)
{
    QTemporaryDir program;
    EXPECT_EQ(CKVZViewApp::ResolveHomeDir(QStringLiteral("/srv/kvz/"), program.path()), QStringLiteral("/srv/kvz"));
    EXPECT_EQ(CKVZViewApp::ResolveHomeDir(QString(), program.path()), program.path());
    EXPECT_EQ(CKVZViewApp::ResolveHomeDir(QString(), QStringLiteral("/nonexistent/program/folder")),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

TEST(AppHomeFolder, AnInstalledProgramNeverUsesItsOwnFolder)
{
    // As /usr/bin is for root and Program Files for an administrator: the
    // folder is writable, yet the home is the user's application data.
    struct Case {
        const char* name;
        QString folder;         // below a temporary folder
        QString besideProgram;  // a file there, or none
    };
    // Either sign of an installed program is enough alone: the first case has a bin folder without
    // a marker file, the second an ordinary folder name with the marker in it.
    const Case cases[] = {
        {"Linux: a bin folder", QStringLiteral("bin"), QString()},
        {"Windows: the installer's uninstaller beside it", QStringLiteral("KVZView"), CKVZViewApp::InstallerMarker()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir prefix;
        const QString program = QDir(prefix.path()).filePath(c.folder);
        ASSERT_TRUE(QDir().mkpath(program));
        if (!c.besideProgram.isEmpty()) {
            QFile marker(QDir(program).filePath(c.besideProgram));
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        }
        // Guards the test itself: in a folder that cannot be written, the fallback could happen
        // for that reason and the next expectation would prove nothing.
        ASSERT_TRUE(QFileInfo(program).isWritable());
        EXPECT_EQ(CKVZViewApp::ResolveHomeDir(QString(), program),
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        // An explicit option still comes first, installed or not.
        EXPECT_EQ(CKVZViewApp::ResolveHomeDir(QStringLiteral("/srv/kvz"), program), QStringLiteral("/srv/kvz"));
    }
}

}  // namespace
