#pragma once
#include <QObject>

#include <memory>

class QSocketNotifier;

// Turns the system's requests to end into Qt signals on the user-interface
// thread, so that the viewer ends as after a normal close.
//
// POSIX: SIGTERM and SIGINT (log-out, shutdown, Ctrl+C) raise
// TerminationRequested. The handler only writes one byte into a pipe;
// everything else runs later in the event loop.
//
// Windows: Ctrl+C and Ctrl+Break in a console raise TerminationRequested.
// A console's close, the user's log-off and the system's shutdown end the
// process as soon as they have been answered, and so does the end of the
// session, which Qt reports through aboutToQuit: they raise EndNow and
// return only when its receivers are done.
class CSignalRelay : public QObject {
    Q_OBJECT
public:
    explicit CSignalRelay(QObject* parent = nullptr);
    ~CSignalRelay() override;

signals:
    void TerminationRequested();
    void EndNow();

private:
#ifndef _WIN32
    void OnReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
#endif
};
