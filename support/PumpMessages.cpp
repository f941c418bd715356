/*
 * Handles pending events from inside long work and tells whether a quit request came in meanwhile.
 * PumpMessages compares the QuitWatcher's count before and after the events; WaitThreadPumping
 * alternates short waits for the thread with such pumps.
 */
#include "PumpMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

namespace {

constexpr int kWaitSliceMs = 10;

// Counts the quit requests the application receives (from quit(), the last
// window closing or a session ending); it never stops them.
class QuitWatcher : public QObject {
public:
    static QuitWatcher& Instance()
    {
        // The static's initialiser runs once, so the filter is installed a single time and each
        // request counts once.
        static auto* watcher = [] {
            auto* created = new QuitWatcher;
            QCoreApplication::instance()->installEventFilter(created);
            return created;
        }();
        return *watcher;
    }
    int Requests() const { return m_requests; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            ++m_requests;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_requests = 0;
};

} // namespace

bool PumpMessages(QEventLoop::ProcessEventsFlags flags)
{
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return false;
    // Fetched before the events run: the first call installs the filter, which must see a quit
    // handled below.
    const QuitWatcher& watcher = QuitWatcher::Instance();
    const int before = watcher.Requests();
    QCoreApplication::processEvents(flags);
    return watcher.Requests() == before;
}

bool WaitThreadPumping(QThread* thread)
{
    if (!thread)
        return true;
    while (!thread->wait(QDeadlineTimer(kWaitSliceMs))) {
        if (!PumpMessages())
            return false;
    }
    return true;
}
