#pragma once
#include <QObject>

#include <memory>

class QSocketNotifier;

// Turns SIGTERM and SIGINT (log-out, shutdown, Ctrl+C) into a Qt signal on
// the user-interface thread, so that the viewer ends as after a normal close.
// The handler only writes one byte into a pipe; everything else runs later in
// the event loop.
class CSignalRelay : public QObject {
    Q_OBJECT
public:
    explicit CSignalRelay(QObject* parent = nullptr);
    ~CSignalRelay() override;

signals:
    void TerminationRequested();

private:
    void OnReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
