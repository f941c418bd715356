#pragma once
// A CUPS scheduler of the test's own: `cupsd -f` with its configuration,
// spool, state and logs in a temporary folder, listening only on a Unix
// socket there, with one queue that writes each job as a PDF file into the
// folder and is the default destination. While it lives, CUPS_SERVER points
// this process (and the programs it starts) at it.
//
// libcups reads CUPS_SERVER once per thread, so create it before anything in
// the process asks for printers (QPrinter, QPrinterInfo).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

class PrivateCups {
public:
    static constexpr const char* kQueue = "kvztest";

    // Empty when cupsd is installed; otherwise why no scheduler can run.
    static QString MissingScheduler();

    // Starts the scheduler and adds the queue; IsRunning() and Error() say
    // how that went.
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool IsRunning() const { return m_running && m_cupsd.state() == QProcess::Running; }
    // What went wrong last: starting, or waiting for jobs.
    const QString& Error() const { return m_error; }
    QString Socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    // Where the queue writes the document of its latest job.
    QString Output() const { return m_dir.filePath(QStringLiteral("out.pdf")); }

    // Adds the queue (again) as the default destination, accepting and
    // enabled, without the jobs and the document of an earlier test; takes
    // the queue away.
    bool AddDefaultQueue();
    bool RemoveQueue();
    // Makes the queue refuse new jobs (cupsreject), or stop and hold the
    // jobs it takes (cupsdisable), giving reason as the queue's message.
    bool RejectJobs(const QString& reason);
    bool StopQueue(const QString& reason);
    // How many jobs the queue holds, not yet printed.
    int PendingJobs();
    // Every job the queue has taken since AddDefaultQueue, whatever became
    // of it, oldest first, as the scheduler tells it.
    struct Job {
        int id = 0;
        QString title;
        int copies = 1;
    };
    std::vector<Job> Jobs();

    // Waits until no job is waiting or printing and the queue has written a
    // document. False, with the scheduler's log in Error(), when that has
    // not happened within timeoutMs (a filter missing or failing, say).
    bool WaitForDocument(int timeoutMs);

private:
    bool Start();
    bool WriteConfiguration();
    bool WaitForScheduler();
    bool Run(const QString& tool, const QStringList& args, QString* output = nullptr);
    bool NoJobPending();
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString LogTail() const;

    // The variables that choose a client's scheduler and destination, as
    // they were before.
    struct SavedVariable {
        const char* name;
        bool set;
        QByteArray value;
    };

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_error;
    bool m_running = false;
    std::vector<SavedVariable> m_saved;
};
