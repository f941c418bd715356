/*
 * Carries termination events out of contexts where little Qt code may run and into signals of one
 * relay object. On Windows a console handler thread finds the relay through a global pointer;
 * elsewhere a signal handler writes a byte into a socket pair whose other end a notifier watches
 * in the event loop. The constructor sets up the pointer or the pair before it installs the
 * handlers that depend on it.
 */
#include "app/CSignalRelay.h"

#ifdef _WIN32
#include <QCoreApplication>

#include <atomic>

#include <windows.h>

namespace {

std::atomic<CSignalRelay*> g_relay{nullptr};

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    CSignalRelay* relay = g_relay.load();
    if (!relay)
        return FALSE;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        // Queued, so the console thread does not wait. TRUE marks the event as handled, which
        // keeps the default handler from ending the process.
        QMetaObject::invokeMethod(relay, &CSignalRelay::TerminationRequested, Qt::QueuedConnection);
        return TRUE;
    }
    QMetaObject::invokeMethod(relay, &CSignalRelay::EndNow, Qt::BlockingQueuedConnection);
    return TRUE;
}

}  // namespace

CSignalRelay::CSignalRelay(QObject* parent) : QObject(parent)
{
    g_relay = this;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CSignalRelay::EndNow);
}

CSignalRelay::~CSignalRelay()
{
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    g_relay = nullptr;
}
#else
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

void WakeOnSignal(int)
{
    // Signal context allows only async-signal-safe calls such as write. The socket is
    // non-blocking, so a full buffer drops the byte instead of stalling; the unread bytes already
    // there still wake the loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

void Install(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = WakeOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

CSignalRelay::CSignalRelay(QObject* parent) : QObject(parent)
{
    // The pair is made once per process and is not closed with the relay, so a later relay finds
    // g_pipe[0] set and reuses it.
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) == 0) {
        ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
        ::fcntl(g_pipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(g_pipe[1], F_SETFD, FD_CLOEXEC);
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CSignalRelay::OnReadable);
    Install(SIGTERM);
    Install(SIGINT);
}

CSignalRelay::~CSignalRelay()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void CSignalRelay::OnReadable()
{
    // One read takes up to 16 bytes, so signals that arrive close together can end in a single
    // TerminationRequested.
    char buffer[16];
    [[maybe_unused]] const ssize_t count = ::read(g_pipe[0], buffer, sizeof buffer);
    emit TerminationRequested();
}
#endif
