#pragma once
#include "app/CProfileFile.h"
#include "support/CFileFolders.h"

#include <QRect>

#include <cstdint>
#include <optional>
#include <string>

// The saved main-window placement: the platform's ten numbers after the
// structure length (always 44).
struct WindowPlacement {
    std::uint32_t length = 44;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
    std::int32_t minX = 0, minY = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Paths and profile values the start-up gathers; one process-wide record
// (AppSettings()) that other parts read. Texts are UTF-8. It also keeps the
// file dialogs' last folders in the profile (section "Folders").
class CAppSettings : public CFileFolders::IKeeper {
public:
    static constexpr int kRunningNumClean = 15685;
    static constexpr int kShowMaximized = 3;
    // The one version of the programs and the package, set in CMakeLists.txt.
    static constexpr const char* kVersionText = KVZ_VERSION;

    std::string m_strIniPath;
    std::string m_strExeDir;
    std::string m_strExeName;
    std::string m_strDataDir;
    WindowPlacement m_wp;
    int m_bWpValid = 0;
    int m_nComDeb = 0;
    int m_nComLog = 0;
    int m_nComPortAuto = 1;
    int m_nTriggGrouping = 1;

    // Fills the four paths for a home folder and a program base name.
    void SetPaths(const std::string& homeDir, const std::string& exeName);
    static std::string IniPathFor(const std::string& dir, const std::string& baseName);

    CProfileFile Profile() const;

    // Reads "Window"/"Placement" and the integer keys, writing back as the
    // profile's rules say.
    void ReadSettings();
    // Reads "check"/"RunningNum"; true when the previous run ended cleanly.
    // Creates the key on a first run.
    bool CheckCleanExit() const;
    void WriteRunningNum(long value) const;
    void WritePlacement() const;
    void WriteVersion() const;

    // The printer setup, section "Print": the printer's name (empty for the
    // system's default), the paper's size key ("A4") and the orientation.
    struct PrintSetup {
        QString printer;
        QString paper;
        bool landscape = false;
    };
    PrintSetup ReadPrintSetup() const;
    void WritePrintSetup(const PrintSetup& setup) const;

    QString ReadFolder(CFileFolders::Kind kind) const override;
    void WriteFolder(CFileFolders::Kind kind, const QString& folder) override;

    static bool ParsePlacement(const std::string& text, WindowPlacement& wp);
    static std::string FormatPlacement(const WindowPlacement& wp);

    // Where the main window opens: nothing for the default position and size.
    std::optional<QRect> RestoredNormalRect() const;
    bool StartsMaximized() const;
    void TakePlacement(const QRect& normal, bool maximized, bool minimized);
};

CAppSettings& AppSettings();
