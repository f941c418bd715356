/*
 * Runs a print scheduler of its own for tests: cupsd with its configuration, spool and logs in a
 * temporary folder, and a default queue that prints into a file. The constructor saves the
 * printing variables and starts up in a fixed order: configuration, process, first answer, queue.
 * After that the CUPS command-line tools do the work, except that the job list is asked for over
 * IPP. CUPS_SERVER leads clients to the private socket; as the environment belongs to the whole
 * process, two instances at once would disturb each other. Failures return false, -1 or an empty
 * list and leave their reason in m_error.
 */
#include "tests/common/PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include <cups/cups.h>
#include <cups/ipp.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kToolTimeoutMs = 30000;

// A PDF printer: the PDF a client sends goes through pdftopdf and lands in
// the file as a PDF again. A4 by default, with the quarter-inch unprintable
// borders of an office printer.
constexpr const char* kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KVZTEST.PPD"
*Manufacturer: "KVZView"
*Product: "(PDF file)"
*ModelName: "KVZView test PDF file"
*ShortNickName: "KVZView test PDF file"
*NickName: "KVZView test PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
)ppd";

QString FindTool(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    // The scheduler and its administration tools are often installed in the sbin folders, which an
    // ordinary user's PATH may leave out.
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// The accounts the scheduler runs jobs as. As root it refuses root itself,
// so jobs run as lp, the printing account; otherwise as the caller.
QString AccountLines()
{
    if (geteuid() == 0)
        return QStringLiteral("User lp\nGroup lp\nSystemGroup root\n");
    // Both lookups return null for an id without an entry, as can happen in a container; the
    // number then takes the place of the name.
    const passwd* user = getpwuid(geteuid());
    const group* grp = getgrgid(getegid());
    const QString groupName = grp ? QString::fromLocal8Bit(grp->gr_name) : QString::number(getegid());
    return QStringLiteral("User %1\nGroup %2\nSystemGroup %2\n")
        .arg(user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid()), groupName);
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    // QFile buffers what is written, so an error such as a full disk may show only at the flush.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0 && file.flush();
}

// Polls every 50 ms. The deadline is looked at only between calls, so a slow condition can overrun
// it. The last call after the deadline catches a change during the final sleep, and gives a
// timeout of 0 one check.
bool WaitUntil(int timeoutMs, const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

} // namespace

QString PrivateCups::MissingScheduler()
{
    if (FindTool(QStringLiteral("cupsd")).isEmpty())
        return QStringLiteral("cupsd is not installed (Debian package cups-daemon)");
    return QString();
}

// The folder is under /tmp, not TMPDIR: the job account must be able to
// reach the spool, and the socket's path must stay short.
PrivateCups::PrivateCups() : m_dir(QStringLiteral("/tmp/kvzcups-XXXXXX"))
{
    // Saved before Start changes them. Whether a variable was set is kept apart from its value,
    // since an unset one must be removed again and not left empty.
    for (const char* name : {"CUPS_SERVER", "PRINTER", "LPDEST"})
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    // A failed start does not throw; it is only recorded here, with the reason in m_error.
    m_running = Start();
}

PrivateCups::~PrivateCups()
{
    // Done in the destructor's body, so the scheduler has ended before the members, m_dir among
    // them, are destroyed. It gets ten seconds to finish in good order before it is killed.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished();
        }
    }
    for (const SavedVariable& saved : m_saved) {
        if (saved.set)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
}

bool PrivateCups::Start()
{
    const QString missing = MissingScheduler();
    if (!missing.isEmpty()) {
        m_error = missing;
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    if (!WriteConfiguration())
        return false;
    // Set before any tool runs: child processes inherit it, and without it they would talk to the
    // machine's own scheduler.
    qputenv("CUPS_SERVER", QFile::encodeName(Socket()));
    // PRINTER and LPDEST take precedence over the scheduler's default queue, so a value from the
    // caller's shell could name a queue that does not exist here.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    m_cupsd.setProgram(FindTool(QStringLiteral("cupsd")));
    // With -f cupsd stays in the foreground. Otherwise it would detach, and m_cupsd could neither
    // see whether it runs nor stop it.
    m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), Path("cupsd.conf"), QStringLiteral("-s"),
                          Path("cups-files.conf")});
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // Goes to a file and not a pipe, which nobody would empty while the tests run;
    // WaitForScheduler quotes it when the start fails.
    m_cupsd.setStandardOutputFile(Path("cupsd.out"));
    m_cupsd.start();
    if (!m_cupsd.waitForStarted()) {
        m_error = QStringLiteral("cupsd: ") + m_cupsd.errorString();
        return false;
    }
    // A started process does not answer yet, and lpadmin can add the queue only once it does.
    return WaitForScheduler() && AddDefaultQueue();
}

bool PrivateCups::WriteConfiguration()
{
    // The job account reads the spool and the PPD through this folder.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char* folder : {"spool", "cache", "state", "log"}) {
        if (!QDir(m_dir.path()).mkpath(QString::fromLatin1(folder))) {
            m_error = QStringLiteral("cannot create ") + Path(folder);
            return false;
        }
    }
    // The private socket is the only Listen line, so no network port is opened and a scheduler
    // already running on the machine is not in the way.
    const QString cupsd = QStringLiteral("Listen %1\n"
                                         "LogLevel info\n"
                                         "Browsing No\n"
                                         "DefaultShared No\n"
                                         "WebInterface No\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                              .arg(Socket());
    const QString files = AccountLines() + QStringLiteral("FileDevice Yes\n"
                                                          "ServerRoot %1\n"
                                                          "RequestRoot %2\n"
                                                          "CacheDir %3\n"
                                                          "StateDir %4\n"
                                                          "ErrorLog %5/error_log\n"
                                                          "AccessLog %5/access_log\n"
                                                          "PageLog %5/page_log\n"
                                                          "Printcap %1/printcap\n")
                                               .arg(m_dir.path(), Path("spool"), Path("cache"), Path("state"),
                                                    Path("log"));
    if (!WriteText(Path("cupsd.conf"), cupsd) || !WriteText(Path("cups-files.conf"), files) ||
        !WriteText(Path("kvztest.ppd"), QString::fromLatin1(kPpd))) {
        m_error = QStringLiteral("cannot write the scheduler's configuration into ") + m_dir.path();
        return false;
    }
    return true;
}

bool PrivateCups::WaitForScheduler()
{
    // The text is checked besides the exit code: "scheduler is not running" does not contain the
    // phrase. If cupsd has exited, lpstat is no longer run, but the wait still lasts its full
    // time.
    const bool answered = WaitUntil(kStartTimeoutMs, [this] {
        QString status;
        return m_cupsd.state() == QProcess::Running && Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status) &&
               status.contains(QStringLiteral("scheduler is running"));
    });
    if (!answered) {
        QFile out(Path("cupsd.out"));
        out.open(QIODevice::ReadOnly);
        // Replaces the message of the last failed lpstat. The captured output comes first, as
        // cupsd may stop over its configuration before it writes a log.
        m_error = QStringLiteral("cupsd did not answer lpstat -r: ") + QString::fromLocal8Bit(out.readAll()) +
                  LogTail();
    }
    return answered;
}

bool PrivateCups::AddDefaultQueue()
{
    const QString queue = QString::fromLatin1(kQueue);
    // A job an earlier test left held (a stopped queue) must not print into
    // this test's document, and no earlier job stays in the history; the
    // queue may not be there, so failing is fine.
    Run(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x"), queue});
    // WaitForDocument only asks whether the file exists, so one left by an earlier test would pass
    // for the new document.
    QFile::remove(Output());
    // After -p, -E enables the queue and lets it accept jobs, which also undoes an earlier
    // StopQueue or RejectJobs; before -p it would ask for encryption. With abort-job a failing job
    // is dropped and does not stop the queue for the jobs after it.
    return Run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file://") + Output(), QStringLiteral("-P"), Path("kvztest.ppd"), QStringLiteral("-o"),
                QStringLiteral("printer-error-policy=abort-job")}) &&
           Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue});
}

bool PrivateCups::RemoveQueue()
{
    return Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QString::fromLatin1(kQueue)});
}

// The tool given an empty reason sends none: the scheduler words its own.
static QStringList WithReason(const QString& reason)
{
    QStringList arguments;
    if (!reason.isEmpty())
        arguments << QStringLiteral("-r") << reason;
    return arguments << QString::fromLatin1(PrivateCups::kQueue);
}

// New jobs are refused, while those already queued still print.
bool PrivateCups::RejectJobs(const QString& reason)
{
    return Run(QStringLiteral("cupsreject"), WithReason(reason));
}

// The opposite of RejectJobs: new jobs are accepted but stay pending, so PendingJobs counts them.
bool PrivateCups::StopQueue(const QString& reason)
{
    return Run(QStringLiteral("cupsdisable"), WithReason(reason));
}

int PrivateCups::PendingJobs()
{
    QString listing;
    // -1 keeps a failed query apart from an empty queue, so NoJobPending does not take it for "all
    // done".
    if (!Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), QString::fromLatin1(kQueue)}, &listing))
        return -1;
    // lpstat -o prints a line for each unfinished job. Skipping empty parts makes no output count
    // as 0; a plain split would give 1.
    return static_cast<int>(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// Asked of the scheduler itself: the tools print no job's copies.
std::vector<PrivateCups::Job> PrivateCups::Jobs()
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    char uri[1024];
    // Port 0 leaves the port out. The URI only names the queue; the connection itself goes to the
    // server CUPS is set to use.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", kQueue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // Without this the scheduler would list only jobs that are not completed.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    static const char* const attributes[] = {"job-id", "job-name", "copies"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, attributes);
    // cupsDoRequest frees the request, so only the answer is deleted below.
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::vector<Job> jobs;
    // The empty list looks like that of a queue without jobs; m_error holds the reason.
    if (!answer) {
        m_error = QStringLiteral("Get-Jobs: ") + QString::fromUtf8(cupsLastErrorString());
        return jobs;
    }
    // The jobs come one attribute group each, separated by unnamed gaps.
    bool inJob = false;
    for (ipp_attribute_t* a = ippFirstAttribute(answer); a; a = ippNextAttribute(answer)) {
        const char* name = ippGetName(a);
        if (!name || ippGetGroupTag(a) != IPP_TAG_JOB) {
            inJob = false;
            continue;
        }
        // exchange returns the old flag: false at a group's first attribute, which adds a Job, and
        // true at the rest, which fill that same one. Two groups of three attributes thus give two
        // jobs, in whatever order the attributes come.
        if (!std::exchange(inJob, true))
            jobs.emplace_back();
        const std::string attribute = name;
        if (attribute == "job-id")
            jobs.back().id = ippGetInteger(a, 0);
        else if (attribute == "job-name")
            jobs.back().title = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (attribute == "copies")
            jobs.back().copies = ippGetInteger(a, 0);
    }
    ippDelete(answer);
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return jobs;
}

bool PrivateCups::Run(const QString& tool, const QStringList& args, QString* output)
{
    const QString program = FindTool(tool);
    QProcess process;
    // If the tool was not found, its bare name is started all the same, so the failure takes the
    // usual path and is reported below.
    process.start(program.isEmpty() ? tool : program, args);
    const bool finished = process.waitForStarted() && process.waitForFinished(kToolTimeoutMs);
    // Filled on failure too, with whatever the tool had printed.
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The exit code means something only after a normal exit. A tool that ran out of time is still
    // running here; QProcess's destructor kills it on return.
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_error = tool + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(" failed: ") +
              process.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(process.readAllStandardError());
    return false;
}

bool PrivateCups::NoJobPending()
{
    return PendingJobs() == 0;
}

bool PrivateCups::WaitForDocument(int timeoutMs)
{
    // Both conditions are needed: the file can exist while the job is still writing it, and an
    // empty queue alone may mean that the job was aborted.
    const bool done = WaitUntil(timeoutMs, [this] { return NoJobPending() && QFile::exists(Output()); });
    if (!done)
        m_error = QStringLiteral("the queue wrote no document within %1 ms").arg(timeoutMs) + LogTail();
    return done;
}

QString PrivateCups::LogTail() const
{
    QFile log(Path("log") + QStringLiteral("/error_log"));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'));
    // Keeps the last 40 parts: of 100, those from index 60 on. A shorter log starts at 0, and a
    // closing newline takes up one part as an empty string.
    const auto first = std::max<qsizetype>(0, lines.size() - 40);
    return QStringLiteral("\nscheduler log:\n") + lines.mid(first).join(QLatin1Char('\n'));
}
