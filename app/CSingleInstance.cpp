#include "app/CSingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr int kConnectTimeoutMs = 2000;
// Requests are lines: "activate", then "open " and a percent-encoded path.
// The running instance answers each line it has read with one line.
const QByteArray kActivate = QByteArrayLiteral("activate");
const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kReceived = QByteArrayLiteral("received\n");

#ifdef _WIN32
// Private to the user: the temporary folder is the user's own (the runtime
// location there is the home folder itself). The user's name tells users
// apart, whose named pipes share one namespace.
QString InstanceFolder()
{
    return QDir::tempPath();
}

QString UserKey()
{
    return qEnvironmentVariable("USERNAME");
}
#else
// Private to the user: the runtime folder is the user's own (mode 0700).
QString InstanceFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QString UserKey()
{
    return QString::number(getuid());
}
#endif

QString InstanceKey(const QString& homeDir)
{
    const QByteArray home = QDir(homeDir).canonicalPath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("kvzview-%1-%2").arg(UserKey(), QString::fromLatin1(hash));
}

}  // namespace

CSingleInstance::CSingleInstance(const QString& homeDir, QObject* parent)
    : QObject(parent)
{
    const QString base = InstanceFolder() + QLatin1Char('/') + InstanceKey(homeDir);
    m_serverName = base + QStringLiteral(".sock");
    m_startLock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    m_startLock->setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::LockStart()
{
    return m_startLock->lock();
}

void CSingleInstance::UnlockStart()
{
    if (m_startLock->isLocked())
        m_startLock->unlock();
}

bool CSingleInstance::SignalRunningInstance(const QString& file)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    QByteArray requests = kActivate + '\n';
    if (!file.isEmpty())
        requests += kOpen + file.toUtf8().toPercentEncoding() + '\n';
    socket.write(requests);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    // This start ends once the running instance has read its requests: a
    // pipe whose writer has gone may lose what it still holds (seen under
    // wine). An instance that never answers is given the timeout.
    QByteArray answers;
    while (answers.count('\n') < requests.count('\n') && socket.waitForReadyRead(kConnectTimeoutMs))
        answers += socket.readAll();
    socket.disconnectFromServer();
    return true;
}

bool CSingleInstance::Listen()
{
    QLocalServer::removeServer(m_serverName);
    return m_server.listen(m_serverName);
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        auto pending = std::make_shared<QByteArray>();
        const auto readRequests = [this, socket, pending] {
            *pending += socket->readAll();
            for (qsizetype end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
                const QByteArray line = pending->left(end);
                pending->remove(0, end + 1);
                socket->write(kReceived);
                OnRequest(line);
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        // A second start may be gone before its requests were read (Windows
        // reports the pipe's end with the last bytes still in it).
        connect(socket, &QLocalSocket::disconnected, this, [socket, readRequests] {
            readRequests();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            readRequests();
    }
}

void CSingleInstance::OnRequest(const QByteArray& line)
{
    if (line == kActivate)
        emit ActivationRequested();
    else if (line.startsWith(kOpen))
        emit FileOpenRequested(QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kOpen.size()))));
}
