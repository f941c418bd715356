/*
 * Keeps the program's paths and profile values in one shared record and moves them to and from the
 * INI file. SetPaths has to run first, because each read and write opens the profile at the path
 * it computed. ReadSettings then fills the members, while the run mark, printer setup and folders
 * go straight to the profile when asked for. The window placement travels as text of ten numbers:
 * it is parsed at the start, replaced by TakePlacement and written by WritePlacement.
 */
#include "app/CAppSettings.h"

#include <QString>

#include <climits>
#include <cstdio>

namespace {

const QString kSectionCheck = QStringLiteral("check");
const QString kSectionWindow = QStringLiteral("Window");
const QString kSectionDebug = QStringLiteral("Debug");
const QString kSectionParam = QStringLiteral("Param");
const QString kSectionFolders = QStringLiteral("Folders");
const QString kSectionPrint = QStringLiteral("Print");
const QString kKeyRunningNum = QStringLiteral("RunningNum");
const QString kKeyVersion = QStringLiteral("Version");
const QString kKeyPlacement = QStringLiteral("Placement");
const QString kKeyComDeb = QStringLiteral("ComDeb(0:Release,1:Debug)");
const QString kKeyComLog = QStringLiteral("ComLog");
const QString kKeyTriggGrouping = QStringLiteral("TriggGrouping");
const QString kKeyComPortAuto = QStringLiteral("ComPortAuto");

// Keys of "Folders", in the order of CFileFolders::Kind.
const QString kFolderKeys[CFileFolders::kKinds] = {
    QStringLiteral("RecorderText"), QStringLiteral("DataFile"), QStringLiteral("Store"), QStringLiteral("Csv"),
    QStringLiteral("Pdf")};

// The placement value was read into a buffer of this many bytes.
constexpr qsizetype kPlacementBuffer = 5000;

// Reads a number and writes it back only when it equals writeBackWhen. With default 0 and
// write-back 0, a missing key gives 0 and is created in the profile, while a stored 1 is returned
// and left alone. With nullopt nothing is written.
int ReadIntWritingBack(const CProfileFile& profile, const QString& section, const QString& key, int def,
                       std::optional<int> writeBackWhen)
{
    const int value = profile.GetInt(section, key, def);
    if (writeBackWhen && value == *writeBackWhen)
        profile.WriteString(section, key, QString::number(value));
    return value;
}

// True when both coordinates lie from 0 up to, but not including, INT_MAX.
bool Inside(std::int32_t x, std::int32_t y)
{
    return x >= 0 && x < INT_MAX && y >= 0 && y < INT_MAX;
}

}  // namespace

CAppSettings& AppSettings()
{
    static CAppSettings settings;
    return settings;
}

std::string CAppSettings::IniPathFor(const std::string& dir, const std::string& baseName)
{
    // A base name that contains a dot is taken as a complete file name: "kvzview" gives
    // "<dir>/kvzview.INI", "my.cfg" gives "<dir>/my.cfg".
    const bool hasDot = baseName.find('.') != std::string::npos;
    return dir + "/" + baseName + (hasDot ? "" : ".INI");
}

void CAppSettings::SetPaths(const std::string& homeDir, const std::string& exeName)
{
    m_strExeDir = homeDir;
    // Trailing slashes go, so that the joins below do not double them; the size test keeps a lone
    // "/" from becoming empty.
    while (m_strExeDir.size() > 1 && m_strExeDir.back() == '/')
        m_strExeDir.pop_back();
    m_strExeName = exeName;
    m_strIniPath = IniPathFor(m_strExeDir, m_strExeName);
    m_strDataDir = m_strExeDir + "/DATA";
}

CProfileFile CAppSettings::Profile() const
{
    return CProfileFile(QString::fromStdString(m_strIniPath));
}

void CAppSettings::ReadSettings()
{
    const CProfileFile profile = Profile();
    // One character less than the buffer size, which leaves room for the terminator of a text in
    // such a buffer.
    const QString placement = profile.GetString(kSectionWindow, kKeyPlacement, QString()).left(kPlacementBuffer - 1);
    // Writing the empty text makes the key appear in the profile on a first run.
    if (placement.isEmpty())
        profile.WriteString(kSectionWindow, kKeyPlacement, QString());
    // Reset first, so that a second call does not mix old numbers with new ones. The parse result
    // decides whether the placement may be used.
    m_wp = WindowPlacement{};
    m_bWpValid = ParsePlacement(placement.toStdString(), m_wp) ? 1 : 0;

    m_nComDeb = ReadIntWritingBack(profile, kSectionDebug, kKeyComDeb, 0, 0);
    m_nComLog = ReadIntWritingBack(profile, kSectionDebug, kKeyComLog, 0, 0);
    // Unlike its neighbours, this key is not created when it is missing.
    m_nTriggGrouping = ReadIntWritingBack(profile, kSectionDebug, kKeyTriggGrouping, 1, std::nullopt);
    m_nComPortAuto = ReadIntWritingBack(profile, kSectionParam, kKeyComPortAuto, 1, 1);
}

// A missing key reads as the clean value, so a first run counts as clean. The start writes 0 after
// this check and the exit writes the clean number back, so a run that ends without its exit step
// leaves 0 for the next start to find.
bool CAppSettings::CheckCleanExit() const
{
    const CProfileFile profile = Profile();
    const int value = profile.GetInt(kSectionCheck, kKeyRunningNum, kRunningNumClean);
    if (value != kRunningNumClean)
        return false;
    WriteRunningNum(kRunningNumClean);
    return true;
}

void CAppSettings::WriteRunningNum(long value) const
{
    Profile().WriteString(kSectionCheck, kKeyRunningNum, QString::number(value));
}

void CAppSettings::WritePlacement() const
{
    Profile().WriteString(kSectionWindow, kKeyPlacement, QString::fromStdString(FormatPlacement(m_wp)));
}

void CAppSettings::WriteVersion() const
{
    Profile().WriteString(kSectionCheck, kKeyVersion, QString::fromLatin1(kVersionText));
}

CAppSettings::PrintSetup CAppSettings::ReadPrintSetup() const
{
    const CProfileFile profile = Profile();
    return {profile.GetString(kSectionPrint, QStringLiteral("Printer"), QString()),
            profile.GetString(kSectionPrint, QStringLiteral("Paper"), QString()),
            profile.GetInt(kSectionPrint, QStringLiteral("Landscape"), 0) != 0};
}

void CAppSettings::WritePrintSetup(const PrintSetup& setup) const
{
    const CProfileFile profile = Profile();
    profile.WriteString(kSectionPrint, QStringLiteral("Printer"), setup.printer);
    profile.WriteString(kSectionPrint, QStringLiteral("Paper"), setup.paper);
    profile.WriteString(kSectionPrint, QStringLiteral("Landscape"), setup.landscape ? QStringLiteral("1") : QStringLiteral("0"));
}

QString CAppSettings::ReadFolder(CFileFolders::Kind kind) const
{
    return Profile().GetString(kSectionFolders, kFolderKeys[kind], QString());
}

void CAppSettings::WriteFolder(CFileFolders::Kind kind, const QString& folder)
{
    Profile().WriteString(kSectionFolders, kFolderKeys[kind], folder);
}

// Fills wp even when it returns false; numbers that were not reached are 0. The blanks in the
// format match any amount of white space, so "0,1,-1" reads like "0 , 1 , -1", but three numbers
// give converted == 3 and therefore false.
bool CAppSettings::ParsePlacement(const std::string& text, WindowPlacement& wp)
{
    unsigned flags = 0;
    unsigned showCmd = 0;
    int v[8] = {};
    const int converted = std::sscanf(text.c_str(), "%u , %u , %d , %d , %d , %d , %d , %d , %d , %d", &flags,
                                      &showCmd, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    wp.length = 44;
    wp.flags = flags;
    wp.showCmd = showCmd;
    wp.minX = v[0];
    wp.minY = v[1];
    wp.maxX = v[2];
    wp.maxY = v[3];
    wp.left = v[4];
    wp.top = v[5];
    wp.right = v[6];
    wp.bottom = v[7];
    return converted == 10;
}

std::string CAppSettings::FormatPlacement(const WindowPlacement& wp)
{
    // Large enough: two unsigned numbers of 10 digits, eight signed ones of 11 characters and nine
    // separators of 3 make 135 characters.
    char text[256];
    std::snprintf(text, sizeof text, "%u , %u , %d , %d , %d , %d , %d , %d , %d , %d", wp.flags, wp.showCmd,
                  wp.minX, wp.minY, wp.maxX, wp.maxY, wp.left, wp.top, wp.right, wp.bottom);
    return text;
}

// One usable corner is enough. A window at -8,-8 to 1016,712 is restored because its lower right
// corner is inside; with both corners outside, or without a valid placement, the caller keeps its
// default.
std::optional<QRect> CAppSettings::RestoredNormalRect() const
{
    if (!m_bWpValid)
        return std::nullopt;
    if (!Inside(m_wp.left, m_wp.top) && !Inside(m_wp.right, m_wp.bottom))
        return std::nullopt;
    return QRect(m_wp.left, m_wp.top, m_wp.right - m_wp.left, m_wp.bottom - m_wp.top);
}

bool CAppSettings::StartsMaximized() const
{
    return m_bWpValid && m_wp.showCmd == kShowMaximized;
}

void CAppSettings::TakePlacement(const QRect& normal, bool maximized, bool minimized)
{
    constexpr std::uint32_t kShowNormal = 1;
    constexpr std::uint32_t kShowMinimized = 2;
    m_wp.length = 44;
    m_wp.flags = 0;
    // Maximized wins when both flags are set.
    m_wp.showCmd = maximized ? kShowMaximized : (minimized ? kShowMinimized : kShowNormal);
    m_wp.minX = m_wp.minY = -1;
    m_wp.maxX = m_wp.maxY = -1;
    m_wp.left = normal.left();
    m_wp.top = normal.top();
    // QRect::right() would be one less than left + width. With left 100 and width 1024 this stores
    // 1124, and RestoredNormalRect gets 1024 back by subtraction.
    m_wp.right = normal.left() + normal.width();
    m_wp.bottom = normal.top() + normal.height();
    m_bWpValid = 1;
}
