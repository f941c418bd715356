// Start-up and exit rules, shown on the real viewer program in its own
// processes, each test with its own home folder. The viewers draw offscreen;
// on Windows they draw on the window system (under wine on a virtual X
// display), since Windows asks a program of the window system to end
// through its windows.
#include "app/CProfileFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

const QString kViewer = QStringLiteral(KVZ_BINARY_DIR "/app/kvzview");
constexpr int kTimeoutMs = 20000;

bool WaitFor(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(kTimeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    void TearDown() override
    {
        for (auto& process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // The viewer, or (given) a program that runs it, such as one that runs
    // it as another user.
    QProcess& Launch(const QStringList& runner = {})
    {
        auto process = std::make_unique<QProcess>();
#ifdef _WIN32
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
        process->setProcessEnvironment(environment);
#endif
        const QStringList viewer{kViewer, QStringLiteral("--home"), m_home.path()};
        const QStringList command = runner + viewer;
        process->setProgram(command.front());
        process->setArguments(command.mid(1));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
        EXPECT_TRUE(process->waitForStarted());
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }

    QString IniPath() const { return m_home.filePath(QStringLiteral("kvzview.INI")); }
    CProfileFile Profile() const { return CProfileFile(IniPath()); }
    // The viewer replaces its profile at every write; on Windows a read that
    // meets a replacement cannot open the file for that moment. The value is
    // read from one whole copy of the file, taken once it opens.
    QString Value(const char* section, const char* key) const
    {
        QByteArray bytes;
        WaitFor([&] {
            QFile file(IniPath());
            if (!file.open(QIODevice::ReadOnly))
                return !file.exists();
            bytes = file.readAll();
            return true;
        });
        const QString copy = m_reads.filePath(QStringLiteral("kvzview.INI"));
        QFile out(copy);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        return CProfileFile(copy).GetString(QString::fromLatin1(section), QString::fromLatin1(key), QString());
    }

    // Running: the start has reached the clean-exit check.
    bool WaitUntilRunning() const
    {
        return WaitFor([this] { return Value("check", "Version") == QStringLiteral("2.0.0.2"); });
    }

    // How a process is asked to end: as by a log-out or shutdown (SIGTERM;
    // on Windows a close request to its windows), by Ctrl+C (SIGINT), or
    // killed (SIGKILL, TerminateProcess).
    enum class End { request, interrupt, kill };

#ifdef _WIN32
    // The close request is what taskkill sends, asked again until the program
    // ends: during the start its window may be a message box, which the
    // request closes. Ctrl+C reaches console programs only.
    static int Terminate(QProcess& process, End how = End::request)
    {
        EXPECT_NE(how, End::interrupt);
        if (how == End::kill)
            process.kill();
        const QDeadlineTimer deadline(kTimeoutMs);
        while (how == End::request && process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            process.terminate();
            process.waitForFinished(500);
        }
        EXPECT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(kTimeoutMs));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
#else
    static int Terminate(QProcess& process, End how = End::request)
    {
        const int signalNumber = how == End::request ? SIGTERM : how == End::interrupt ? SIGINT : SIGKILL;
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        EXPECT_TRUE(process.waitForFinished(kTimeoutMs));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
#endif

    QByteArray LogText() const
    {
        QByteArray text;
        for (const QString& name : QDir(m_home.path()).entryList({QStringLiteral("*.LOG")})) {
            QFile file(m_home.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += file.readAll();
        }
        return text;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_reads;  // the profile as Value read it
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(StartupTest, FirstRunCreatesTheProfileAndAnExitCompletesIt)
{
    QProcess& viewer = Launch();
    ASSERT_TRUE(WaitUntilRunning());
    EXPECT_EQ(Value("check", "RunningNum"), QStringLiteral("0"));
    EXPECT_EQ(Value("Window", "Placement"), QString());
    EXPECT_EQ(Value("Debug", "ComDeb(0:Release,1:Debug)"), QStringLiteral("0"));
    EXPECT_EQ(Value("Debug", "ComLog"), QStringLiteral("0"));
    EXPECT_EQ(Value("Param", "ComPortAuto"), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(m_home.filePath(QStringLiteral("DATA"))).isDir());

    EXPECT_EQ(Terminate(viewer), 0);
    EXPECT_EQ(Value("check", "RunningNum"), QStringLiteral("15685"));
    EXPECT_EQ(Value("Window", "Placement").split(QLatin1Char(',')).size(), 10);
    EXPECT_TRUE(QFile::exists(m_home.filePath(QStringLiteral("DATA/KVZ.DAT"))));
    EXPECT_FALSE(LogText().contains("前回異常終了"));
}

TEST_F(StartupTest, InterruptEndsLikeANormalExit)
{
    QProcess& viewer = Launch();
    ASSERT_TRUE(WaitUntilRunning());
    EXPECT_EQ(Terminate(viewer, End::interrupt), 0);
    EXPECT_EQ(Value("check", "RunningNum"), QStringLiteral("15685"));
    EXPECT_TRUE(QFile::exists(m_home.filePath(QStringLiteral("DATA/KVZ.DAT"))));
}

#ifdef _WIN32
// The windows of a process that the user sees.
std::vector<HWND> VisibleWindowsOf(const QProcess& process)
{
    struct Search {
        DWORD pid;
        std::vector<HWND> found;
    } search{static_cast<DWORD>(process.processId()), {}};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(window, &pid);
            if (pid == s->pid && ::IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The session ends (log-off, shutdown): Windows asks the program's windows
// whether it may end, tells them it does and ends the process as soon as
// they have answered. The viewer has saved its store and recorded a normal
// end by then, as after a close.
TEST_F(StartupTest, SessionEndSavesTheStoreBeforeTheProcessIsEnded)
{
    QProcess& viewer = Launch();
    ASSERT_TRUE(WaitUntilRunning());
    std::vector<HWND> windows;
    ASSERT_TRUE(WaitFor([&] { return !(windows = VisibleWindowsOf(viewer)).empty(); }));
    DWORD_PTR answer = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(windows.front(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK,
                                      kTimeoutMs, &answer));
    EXPECT_EQ(answer, DWORD_PTR(TRUE));
    ASSERT_TRUE(::SendMessageTimeoutW(windows.front(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK,
                                      kTimeoutMs, &answer));
    viewer.kill();
    viewer.waitForFinished(kTimeoutMs);
    EXPECT_EQ(Value("check", "RunningNum"), QStringLiteral("15685"));
    EXPECT_EQ(Value("Window", "Placement").split(QLatin1Char(',')).size(), 10);
    EXPECT_TRUE(QFile::exists(m_home.filePath(QStringLiteral("DATA/KVZ.DAT"))));
}
#endif

TEST_F(StartupTest, KilledRunIsReportedInTheLogByTheNextStart)
{
    QProcess& first = Launch();
    ASSERT_TRUE(WaitUntilRunning());
    Terminate(first, End::kill);
    ASSERT_EQ(Value("check", "RunningNum"), QStringLiteral("0"));
    EXPECT_FALSE(LogText().contains("前回異常終了"));

    Profile().WriteString(QStringLiteral("check"), QStringLiteral("Version"), QString());
    QProcess& second = Launch();
    ASSERT_TRUE(WaitUntilRunning());
    EXPECT_EQ(Terminate(second), 0);
    EXPECT_TRUE(LogText().contains("前回異常終了"));
    EXPECT_EQ(Value("check", "RunningNum"), QStringLiteral("15685"));
}

TEST_F(StartupTest, SecondStartEndsAndLeavesTheProfileAlone)
{
    QProcess& first = Launch();
    ASSERT_TRUE(WaitUntilRunning());
    Profile().WriteString(QStringLiteral("Param"), QStringLiteral("ComPortAuto"), QStringLiteral("0"));
    QFile ini(IniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();

    QProcess& second = Launch();
    ASSERT_TRUE(second.waitForFinished(kTimeoutMs));
    EXPECT_EQ(second.exitCode(), 1);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(Terminate(first), 0);
}

TEST_F(StartupTest, ConcurrentStartsLeaveExactlyOneInstance)
{
    constexpr int kStarts = 4;
    for (int i = 0; i < kStarts; ++i)
        Launch();
    const auto ended = [this] {
        int count = 0;
        for (const auto& process : m_processes)
            count += process->state() == QProcess::NotRunning || process->waitForFinished(10) ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(WaitFor([&] { return ended() == kStarts - 1; }));
    QThread::msleep(300);
    EXPECT_EQ(ended(), kStarts - 1);
    for (const auto& process : m_processes) {
        if (process->state() == QProcess::NotRunning)
            EXPECT_EQ(process->exitCode(), 1);
        else
            EXPECT_EQ(Terminate(*process), 0);
    }
}

TEST_F(StartupTest, TerminationWhileTheStartReportsADamagedStoreStillEndsCleanly)
{
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("DATA"))));
    QFile store(m_home.filePath(QStringLiteral("DATA/KVZ.DAT")));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("not a store at all");
    store.close();

    QProcess& viewer = Launch();
    const auto copies = [this] {
        return QDir(m_home.filePath(QStringLiteral("DATA"))).entryList({QStringLiteral("KVZ.DAT_*")});
    };
    ASSERT_TRUE(WaitFor([&] { return copies().size() == 1; }));
    QThread::msleep(200);
    EXPECT_EQ(Terminate(viewer), 0);
    EXPECT_EQ(Value("check", "RunningNum"), QStringLiteral("15685"));
    QFile copy(m_home.filePath(QStringLiteral("DATA/") + copies().front()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("not a store at all"));
}

#ifndef _WIN32
// As the user met it: a store of another user's (mode 600) that the viewer's
// user cannot read. The start says so once and the exit writes nothing over
// it; both are in the log with the path and the system's reason. Under root
// the viewer runs as nobody (setpriv), since root reads any file.
TEST_F(StartupTest, AStoreTheUserCannotReadIsNeverReplaced)
{
    const bool root = ::geteuid() == 0;
    const QString data = m_home.filePath(QStringLiteral("DATA"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString store = data + QStringLiteral("/KVZ.DAT");
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a store nobody but its owner may read");
    file.close();
    ASSERT_TRUE(QFile::setPermissions(store, root ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  : QFileDevice::Permissions()));
    if (root) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const QString& folder : {m_home.path(), data})
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }

    QProcess& viewer = Launch(root ? QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                                                 QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")}
                                   : QStringList());
    ASSERT_TRUE(WaitFor([this] { return LogText().contains("データファイルを読み込めませんでした"); }));
    QThread::msleep(200);
    EXPECT_EQ(Terminate(viewer), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a store nobody but its owner may read"));
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{QStringLiteral("KVZ.DAT")});
    const QString log = QString::fromUtf8(LogText());
    const QString said = QStringLiteral("データファイルを読み込めませんでした / ") + store +
                         QStringLiteral(" / ファイルを開くことが出来ません: Permission denied / "
                                        "次に起動するまで、データファイルには何も書き込みません。");
    EXPECT_EQ(log.count(said), 2) << log.toStdString();  // at the start, and the refused save at exit
    EXPECT_EQ(Value("check", "RunningNum"), QStringLiteral("15685"));
}
#endif

}  // namespace

namespace {

struct ConsoleRun {
    int status = -1;
    QString out;
    QString err;
};

// The viewer with no display at all: no platform chosen, no X or Wayland.
ConsoleRun RunWithoutDisplay(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(kViewer, arguments);
    EXPECT_TRUE(process.waitForFinished(kTimeoutMs));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(ViewerCommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const ConsoleRun help = RunWithoutDisplay({option});
        EXPECT_EQ(help.status, 0) << option.toStdString();
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("使い方: kvzview"))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("--home DIR")));
        EXPECT_EQ(help.err, QString());
    }
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const ConsoleRun version = RunWithoutDisplay({option});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, QStringLiteral("kvzview 2.0.0.2\n"));
    }
}

TEST(ViewerCommandLine, UsageErrorsSayOneLineAndPointToHelp)
{
    const struct {
        QStringList arguments;
        QString firstLine;
    } cases[] = {
        {{QStringLiteral("--frobnicate")}, QStringLiteral("kvzview: 不明なオプションです: --frobnicate")},
        {{QStringLiteral("--home")}, QStringLiteral("kvzview: オプション --home の値がありません")},
        {{QStringLiteral("a.kzv"), QStringLiteral("b.kzv")},
         QStringLiteral("kvzview: ファイルは一つだけ指定できます: a.kzv b.kzv")},
    };
    for (const auto& c : cases) {
        const ConsoleRun run = RunWithoutDisplay(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, c.firstLine + QStringLiteral("\n詳しくは kvzview --help を参照してください。\n"));
    }
}

}  // namespace
