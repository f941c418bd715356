#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One running viewer per user and home folder. A lock file serialises the
// starts (the first start holds it until its window is up); a local socket,
// reachable by the same user only, is the running instance's marker: a
// later start that reaches it asks the running window to come forward,
// hands it the file it was given, if any, and ends. A crashed instance leaves neither behind: the lock is released with
// its process and a stale socket is removed by the next start.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(const QString& homeDir, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // Waits for the start lock without time limit.
    bool LockStart();
    void UnlockStart();

    // True when another instance runs; it has been asked to come forward
    // and, when file is not empty, to open that file (an absolute path).
    bool SignalRunningInstance(const QString& file = QString());
    // Becomes the running instance; false if the socket cannot be created.
    bool Listen();

    const QString& ServerName() const { return m_serverName; }

signals:
    void ActivationRequested();
    void FileOpenRequested(const QString& path);

private:
    void OnNewConnection();
    void OnRequest(const QByteArray& line);

    QString m_serverName;
    std::unique_ptr<QLockFile> m_startLock;
    QLocalServer m_server;
};
