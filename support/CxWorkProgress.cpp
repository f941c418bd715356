#include "support/CxWorkProgress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

#include "support/PumpMessages.h"

namespace {

// Events are handled at most this often, so that short steps stay cheap; a
// cancel still takes effect within a fraction of a second.
constexpr int kEventsEveryMs = 30;

CxWorkProgress* g_running = nullptr;

} // namespace

CxWorkProgress::CxWorkProgress(QWidget* parent, const QString& text, const QString& unit, int total,
                               bool cancellable)
    : m_parent(parent), m_text(text), m_unit(unit), m_total(total), m_bCancellable(cancellable),
      m_previous(g_running)
{
    g_running = this;
    m_started.start();
    m_lastEvents.start();
}

CxWorkProgress::~CxWorkProgress()
{
    g_running = m_previous;
}

CxWorkProgress* CxWorkProgress::Running()
{
    return g_running;
}

bool CxWorkProgress::CancelRunning()
{
    if (!g_running)
        return false;
    g_running->Cancel();
    return true;
}

void CxWorkProgress::Show()
{
    m_dialog = std::make_unique<QProgressDialog>(m_parent);
    m_dialog->setWindowTitle(m_text);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    if (m_bCancellable)
        m_dialog->setCancelButton(new QPushButton(QString::fromUtf8(kCancel)));
    else
        m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setRange(0, std::max(1, m_total));
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, [this] { m_bCancelled = true; });
    m_dialog->show();
}

bool CxWorkProgress::Step(int done)
{
    if (m_bCancelled)
        return false;
    if (m_lastEvents.elapsed() < kEventsEveryMs)
        return true;
    if (!m_dialog && m_started.elapsed() >= kShowAfterMs)
        Show();
    if (m_dialog) {
        m_dialog->setLabelText(QStringLiteral("%1\n%2 / %3 %4").arg(m_text).arg(done).arg(m_total).arg(m_unit));
        m_dialog->setValue(std::min(done, std::max(1, m_total)));
    }
    // Until the modal box is up, the user's clicks and keys wait: nothing
    // else may start while the work runs.
    if (!PumpMessages(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents))
        m_bCancelled = true;
    m_lastEvents.restart();
    if (!m_bCancellable)
        m_bCancelled = false;
    return !m_bCancelled;
}
