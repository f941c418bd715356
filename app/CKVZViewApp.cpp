#include "app/CKVZViewApp.h"

#include "app/AppLog.h"
#include "app/CAppSettings.h"
#include "app/CMainFrame.h"
#include "app/DialogCommands.h"
#include "app/PrintCommands.h"
#include "app/CSingleInstance.h"
#include "intake/TTPath.h"
#include "store/CKVZViewDoc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {

// An installed program never keeps its files beside itself, even where it may
// write there (root in /usr/bin, an administrator in Program Files). Linux
// installs put it in a "bin" folder; the Windows installer leaves its
// uninstaller beside it.
bool IsInstalledProgramFolder(const QString& programDir)
{
    return QFileInfo(programDir).fileName() == QStringLiteral("bin")
        || QFileInfo::exists(QDir(programDir).filePath(CKVZViewApp::InstallerMarker()));
}

}  // namespace

QString CKVZViewApp::ResolveHomeDir(const QString& optionHome, const QString& programDir)
{
    if (!optionHome.isEmpty())
        return QDir(optionHome).absolutePath();
    if (QFileInfo(programDir).isWritable() && !IsInstalledProgramFolder(programDir))
        return QDir(programDir).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

CKVZViewApp::CKVZViewApp(CAppOptions options)
    : m_options(std::move(options)),
      m_reporter(m_options.reporter ? *m_options.reporter : m_messageBoxes, AppLog())
{
    m_previousReporter = SetErrorReporter(&m_reporter);
    m_previousWaits = SetWaitIndicator(&m_waitProgress);
    connect(&m_signals, &CSignalRelay::TerminationRequested, this, &CKVZViewApp::OnTerminationRequested);
    connect(&m_signals, &CSignalRelay::EndNow, this, &CKVZViewApp::OnEndNow);
}

CKVZViewApp::~CKVZViewApp()
{
    m_frame.reset();
    m_doc.reset();
    if (m_previousFolderKeeper)
        CFileFolders::Shared().SetKeeper(*m_previousFolderKeeper);
    SetWaitIndicator(m_previousWaits);
    SetErrorReporter(m_previousReporter);
}

bool CKVZViewApp::InitInstance()
{
    const QString homeDir = ResolveHomeDir(m_options.homeDir, m_options.programDir);
    QDir().mkpath(homeDir);
    if (!EnterAsOnlyInstance(homeDir))
        return false;
    m_bStarting = true;
    InitEnvironment(homeDir);
    CreateDocumentAndFrame();
    BecomeRunningInstance();
    return true;
}

bool CKVZViewApp::EnterAsOnlyInstance(const QString& homeDir)
{
    m_instance = std::make_unique<CSingleInstance>(homeDir);
    if (!m_instance->LockStart()) {
        qCritical("KVZView: the start lock beside %s cannot be taken", qUtf8Printable(m_instance->ServerName()));
        return false;
    }
    if (m_instance->SignalRunningInstance(m_options.documentFile)) {
        QApplication::beep();
        m_instance->UnlockStart();
        return false;
    }
    return true;
}

void CKVZViewApp::CreateDocumentAndFrame()
{
    m_doc = std::make_unique<CKVZViewDoc>(AppSettings().m_strDataDir, &AppLog());
    m_frame = std::make_unique<CMainFrame>(*m_doc);
    InstallDialogCommands(*m_frame, *m_doc);
    InstallPrintCommands(*m_frame, *m_doc);
    m_frame->InitialUpdate();
    if (m_frame->StartEnded()) {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    if (AppSettings().StartsMaximized())
        m_frame->showMaximized();
    else
        m_frame->show();
}

void CKVZViewApp::BecomeRunningInstance()
{
    if (!m_instance->Listen())
        AppLog().Printf("single-instance socket %s not created", qUtf8Printable(m_instance->ServerName()));
    connect(m_instance.get(), &CSingleInstance::ActivationRequested, m_frame.get(), &CMainFrame::BringToFront);
    connect(m_instance.get(), &CSingleInstance::FileOpenRequested, m_frame.get(), &CMainFrame::OpenFileWhenIdle,
            Qt::QueuedConnection);
    m_bStarting = false;
    m_instance->UnlockStart();
    // A file named on the command line is opened once the store is loaded
    // and the window is up; it never replaces the store.
    if (!m_options.documentFile.isEmpty())
        m_frame->OpenFileWhenIdle(m_options.documentFile);
    if (m_bTerminateAfterStart)
        QTimer::singleShot(0, this, &CKVZViewApp::OnTerminationRequested);
}

void CKVZViewApp::InitEnvironment(const QString& homeDir)
{
    CAppSettings& settings = AppSettings();
    settings.SetPaths(homeDir.toStdString(), m_options.exeName.toStdString());
    settings.ReadSettings();
    QDir::setCurrent(homeDir);
    ConfigureLog();
    TT::MakeFolders(settings.m_strDataDir);
    if (!settings.CheckCleanExit() && !AppLog().GetBase().empty())
        AppLog().Write("前回異常終了", true, true);
    settings.WriteRunningNum(0);
    settings.WriteVersion();
    m_previousFolderKeeper = CFileFolders::Shared().SetKeeper(&settings);
}

void CKVZViewApp::ConfigureLog()
{
    const CAppSettings& settings = AppSettings();
    TT::CxLogFile& log = AppLog();
    // The rotation is the log file's own default, shared with the comm log.
    log.SetBase(settings.m_strExeDir + "/" + settings.m_strExeName);
}

void CKVZViewApp::ExitInstance()
{
    if (m_bStarting || m_bExited)
        return;
    m_bExited = true;
    const CAppSettings& settings = AppSettings();
    settings.WriteRunningNum(CAppSettings::kRunningNumClean);
    settings.WritePlacement();
}

void CKVZViewApp::OnTerminationRequested()
{
    // During the start the request waits for the start to end; a message
    // box the start shows (a damaged store) is closed so that it can end,
    // and none is shown after it.
    m_reporter.EndWithoutBoxes();
    if (m_bStarting) {
        m_bTerminateAfterStart = true;
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        return;
    }
    if (m_frame && m_frame->isVisible())
        m_frame->close();
    QCoreApplication::quit();
}

// The process ends when this returns, without going back to the event loop:
// the window closes now (which saves the store) and the exit is recorded.
void CKVZViewApp::OnEndNow()
{
    m_reporter.EndWithoutBoxes();
    if (m_frame && m_frame->isVisible())
        m_frame->close();
    ExitInstance();
}
