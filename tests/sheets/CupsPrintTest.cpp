// The print command through a real CUPS scheduler: a private cupsd on a Unix
// socket in a temporary folder with one default queue whose device is a
// file, so the job's document can be read back.
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "sheets/CGetDateTime.h"
#include "sheets/CKVZViewView.h"
#include "sheets/CPrintCommands.h"
#include "tests/common/PdfText.h"
#include "tests/common/QtTestSupport.h"
#include "tests/sheets/SheetPageFixture.h"

using namespace PrintTestData;

namespace {

// Permissions are set after closing; the empty default keeps those the file was created with. A
// failed ASSERT_TRUE leaves just this function, so the caller carries on with the test already
// marked as failed.
void WriteText(const QString& path, const QString& text, QFile::Permissions permissions = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

// A filter that hands the document to the file device unchanged.
constexpr const char* kCopyFilter = "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n";

// The cupsFilter line sends application/pdf at cost 0 through kvzcopy, the script above, so the
// PDF reaches the output file as it was printed. The name must match the file that Start() writes
// to bin/filter. A4 is given in points, 595 by 842.
constexpr const char* kPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KVZTEST.PPD"
*Manufacturer: "KVZ"
*Product: "(KVZ)"
*ModelName: "KVZ test file"
*ShortNickName: "KVZ test file"
*NickName: "KVZ test file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 kvzcopy"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

// Runs one scheduler for the lifetime of the object. Call Start() first and go on only if it
// returns an empty string; then AddQueue(), print, and WaitForCompletedJob(). CUPS_SERVER is set
// for the whole process, so the command line tools and the printing code both reach this
// scheduler, and two of these objects must not live at once.
class PrivateCups {
public:
    // An empty string when the scheduler runs, otherwise why it does not.
    QString Start()
    {
        // Given a list of folders, findExecutable searches those and not PATH, which often lacks
        // the sbin folders for ordinary users.
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/local/sbin"});
        if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {"/usr/sbin"}).isEmpty())
            return QStringLiteral("cupsd or lpadmin is not installed");
        const QString d = m_dir.path();
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "out", "bin/filter"})
            QDir(d).mkpath(QString::fromLatin1(sub));
        // QTemporaryDir creates its folder as 0700. In a run as root the scheduler works as lp and
        // couldn't get in, so the folder and its bin tree become 0755, and out and tmp 0777.
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
        const auto everyone = open | QFile::WriteGroup | QFile::WriteOther;
        for (const char* sub : {"", "/bin", "/bin/filter"})
            QFile::setPermissions(d + QString::fromLatin1(sub), open);
        for (const char* sub : {"/out", "/tmp"})
            QFile::setPermissions(d + QString::fromLatin1(sub), everyone);
        // ServerBin points at this bin folder instead of the system's, so the scheduler's own
        // helper programs have to be linked in beside the filter.
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), d + QStringLiteral("/bin/daemon"));
        WriteText(d + QStringLiteral("/bin/filter/kvzcopy"), QString::fromLatin1(kCopyFilter), open);
        WriteText(d + QStringLiteral("/kvz.ppd"), QString::fromLatin1(kPpd));
        // Only root can switch to another user, so the User and Group lines are left out
        // otherwise.
        const bool root = ::geteuid() == 0;
        // The policy asks for no authentication, so lpadmin can add a queue without a password
        // prompt.
        WriteText(d + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1/cups.sock\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(d));
        // CUPS rejects file: devices unless FileDevice is on, and AddQueue() needs one. The text
        // for %2 ends in a line break or is empty, so FileDevice starts a line of its own either
        // way.
        WriteText(d + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("%2FileDevice Yes\nServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                                 "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                 "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nServerBin %1/bin\n"
                                 "DataDir /usr/share/cups\n")
                      .arg(d, root ? QStringLiteral("User lp\nGroup lp\n") : QString()));
        m_cupsd.setProgram(cupsd);
        // -f keeps cupsd in the foreground. Without it the started process would fork and exit,
        // and neither the state checks nor terminate() would apply to the scheduler.
        m_cupsd.setArguments({"-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"});
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start();
        if (!m_cupsd.waitForStarted(10000))
            return QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        // A started process isn't listening yet; the socket file appearing is the sign that it is.
        // Polling ends early if cupsd exits, and otherwise gives up after about 10 seconds with
        // its merged output as the reason.
        for (int waited = 0; !QFile::exists(Socket()); waited += 100) {
            if (waited > 10000 || m_cupsd.state() != QProcess::Running)
                return QStringLiteral("cupsd did not listen: ") + QString::fromUtf8(m_cupsd.readAll());
            QTest::qWait(100);
        }
        // Child processes started later inherit this, so lpadmin and lpstat need no server
        // argument.
        qputenv("CUPS_SERVER", Socket().toUtf8());
        return QString();
    }

    // Adds the default queue "kvz" whose device is OutFile().
    bool AddQueue()
    {
        // After -p, -E enables the queue and lets it accept jobs; placed before -p it would ask
        // for encryption instead. The second call makes the queue the default and runs only if the
        // first one succeeded.
        return Run(QStringLiteral("lpadmin"), {"-p", "kvz", "-E", "-v", "file://" + OutFile(), "-P",
                                               m_dir.filePath(QStringLiteral("kvz.ppd"))}) &&
               Run(QStringLiteral("lpadmin"), {"-d", "kvz"});
    }

    // Waits until the scheduler has completed every job.
    bool WaitForCompletedJob()
    {
        // Both conditions are needed: the job list is also empty before a job arrives, and the
        // file already has a size while a job is still being written. There are 150 rounds with
        // 200 ms between them, plus the time lpstat takes.
        for (int waited = 0; waited < 30000; waited += 200) {
            QProcess lpstat;
            lpstat.start(QStringLiteral("lpstat"), {"-o"});
            lpstat.waitForFinished(10000);
            if (lpstat.readAll().trimmed().isEmpty() && QFileInfo(OutFile()).size() > 0)
                return true;
            QTest::qWait(200);
        }
        return false;
    }

    QString OutFile() const { return m_dir.filePath(QStringLiteral("out/job.pdf")); }
    QString Log() const
    {
        QFile log(m_dir.filePath(QStringLiteral("log/error_log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Waits for cupsd to exit, as it still writes to the folder that is removed once the members
    // are destroyed.
    ~PrivateCups()
    {
        if (m_cupsd.state() == QProcess::Running) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(10000);
        }
        qunsetenv("CUPS_SERVER");
    }

private:
    QString Socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    static bool Run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        // A program that can't be started makes waitForFinished() return false, so it counts as a
        // failure like a non-zero exit code.
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // Declared before m_cupsd so that it is destroyed after it, and the folder outlasts the
    // process object.
    QTemporaryDir m_dir;
    QProcess m_cupsd;
};

class CupsPrintTest : public SheetPageFixture, public ::testing::Test {};

} // namespace

TEST_F(CupsPrintTest, CtrlPPrintsTheChosenOutputsOnTheDefaultPrinter)
{
    PrivateCups cups;
    if (const QString why = cups.Start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(cups.AddQueue()) << cups.Log().toStdString();

    CMeasure m = Rows(60, 2, {1, 2, 3});
    m.m_triggers.Add(Trigger(1, RowTime(3), RowTime(4)));
    m.m_triggers.Add(Trigger(2, RowTime(5), RowTime(6)));
    GroupTriggers(m);
    Show(m, RowTime(0), RowTime(61));
    m_doc.m_nPrintTargets = PrintTarget::IntervalSheet | PrintTarget::TriggerSheet;
    CKVZViewView view(m_doc);
    // Created after AddQueue(), because a QPrinter picks up the default printer when it is
    // constructed.
    QPrinter printer(QPrinter::HighResolution);
    QWidget window;
    CPrintCommands commands(m_doc, view, printer, &window);
    // Presses button 1 without touching the other controls, so the dialog's initial values decide
    // what is printed.
    ModalWatch<CGetDateTime> answer([](CGetDateTime* dlg) {
        FindControl<QPushButton>(*dlg, 1)->click();
    });
    commands.OnFilePrint();
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(printer.printerName(), QStringLiteral("kvz"));

    ASSERT_TRUE(cups.WaitForCompletedJob()) << cups.Log().toStdString();
    const QString pdf = cups.OutFile();
    // 60 rows and the outage list (2 + 2 lines) in both sections, 3 channels,
    // then one trigger sheet page.
    EXPECT_EQ(m_doc.m_nPagesIntvA, 2);
    // Two interval sections of 2 pages and 1 trigger page: 2 * 2 + 1 = 5. The "(1/5)" on the first
    // page shows that the printed total includes the trigger page.
    EXPECT_EQ(PdfText::Pages(pdf), 5);
    const QString first = PdfText::Page(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("インターバルデータ")));
    EXPECT_TRUE(first.contains(QStringLiteral("(1/5)")));
    EXPECT_TRUE(first.contains(QStringLiteral("2014/08/17 10:00:00")));
    EXPECT_TRUE(PdfText::Page(pdf, 2).contains(QStringLiteral("停電時データ（mA）")));
    EXPECT_TRUE(PdfText::Page(pdf, 5).contains(QStringLiteral("トリガーデータ")));
}

TEST_F(CupsPrintTest, WithoutAnyPrinterNothingIsPrintedAndTheUserIsTold)
{
    // Started without AddQueue(): an empty scheduler hides the printers of the machine the test
    // runs on, so the outcome doesn't depend on them.
    PrivateCups cups;
    if (const QString why = cups.Start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    Show(Rows(3), RowTime(0), RowTime(2));
    CKVZViewView view(m_doc);
    QPrinter printer(QPrinter::HighResolution);
    QWidget window;
    // The callback holds a reference to this vector, so it is declared before commands and
    // outlives it.
    std::vector<std::string> logged;
    CPrintCommands commands(m_doc, view, printer, &window, [&logged](const std::string& line) { logged.push_back(line); });
    ModalWatch<CGetDateTime> answer([](CGetDateTime* dlg) { FindControl<QPushButton>(*dlg, 1)->click(); });
    // Both answers must be in place before OnFilePrint(), since the date dialog and the error box
    // come up during that one call.
    MessageAnswer message(QMessageBox::Ok);
    commands.OnFilePrint();
    ASSERT_TRUE(message.Shown());
    EXPECT_EQ(message.Text(), QString::fromUtf8(CKVZViewView::kNoPrinter));
    EXPECT_EQ(message.Icon(), QMessageBox::Critical);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(CKVZViewView::kNoPrinter), std::string::npos);
}
