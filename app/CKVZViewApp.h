#pragma once
#include "app/CAppOptions.h"
#include "app/CLoggingReporter.h"
#include "app/CMessageBoxReporter.h"
#include "app/CSignalRelay.h"
#include "support/CFileFolders.h"
#include "support/CxWaitProgress.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CKVZViewDoc;
class CMainFrame;
class CSingleInstance;
class IErrorReporter;

// The application object: single-instance rule, environment and profile,
// the document and main window, and the exit bookkeeping.
class CKVZViewApp : public QObject {
    Q_OBJECT
public:
    explicit CKVZViewApp(CAppOptions options);
    ~CKVZViewApp() override;

    // The home folder: --home, KVZVIEW_HOME, the program folder when it is
    // writable and not where an installed program lives (a "bin" folder, even
    // a root's writable /usr/bin, or a folder holding the Windows installer's
    // uninstaller), else the per-user application-data folder (%APPDATA% on
    // Windows).
    static QString ResolveHomeDir(const QString& optionHome, const QString& programDir);
    // The file the Windows installer puts beside the programs (its uninstaller).
    static QString InstallerMarker() { return QStringLiteral(KVZ_UNINSTALLER); }

    // false: the process ends (another instance runs, or the start failed).
    bool InitInstance();
    // Records a completed run in the profile, once; nothing after a failed start.
    void ExitInstance();

    CKVZViewDoc* Document() const { return m_doc.get(); }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    bool IsStarting() const { return m_bStarting; }

private:
    bool EnterAsOnlyInstance(const QString& homeDir);
    void InitEnvironment(const QString& homeDir);
    void CreateDocumentAndFrame();
    void BecomeRunningInstance();
    void ConfigureLog();
    void OnTerminationRequested();
    void OnEndNow();

    CAppOptions m_options;
    CMessageBoxReporter m_messageBoxes;
    CLoggingReporter m_reporter;
    IErrorReporter* m_previousReporter = nullptr;
    CxWaitProgress m_waitProgress;
    IWaitIndicator* m_previousWaits = nullptr;
    std::optional<CFileFolders::IKeeper*> m_previousFolderKeeper;  // set once the profile keeps the folders
    CSignalRelay m_signals;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CKVZViewDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    bool m_bStarting = true;  // until the start has completed
    bool m_bTerminateAfterStart = false;
    bool m_bExited = false;
};
