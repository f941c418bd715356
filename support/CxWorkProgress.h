#pragma once
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// Progress of long work done on the user-interface thread, with a way out:
// an application-modal box with the work's text, "k / N" and a 中止 button,
// shown once the work has run for a moment. Each step handles the pending
// events, so the windows keep repainting while nothing else can be started.
// The work is cancelled by 中止, by a quit request (SIGTERM, the session
// ending) and by CancelRunning (the main window closing).
class CxWorkProgress {
public:
    static constexpr int kShowAfterMs = 300;
    static constexpr const char* kCancel = "中止";

    // text: what runs ("印刷中..."); unit: what is counted ("ページ").
    // Work that must not stop halfway (a save) is not cancellable: its box
    // has no button, and Step never says stop.
    CxWorkProgress(QWidget* parent, const QString& text, const QString& unit, int total, bool cancellable = true);
    ~CxWorkProgress();
    CxWorkProgress(const CxWorkProgress&) = delete;
    CxWorkProgress& operator=(const CxWorkProgress&) = delete;

    // done of the total are finished; handles events. False once cancelled.
    bool Step(int done);
    bool Cancelled() const { return m_bCancelled; }
    void Cancel() { m_bCancelled = m_bCancellable; }
    // The box, once shown (tests press its button).
    QProgressDialog* Dialog() const { return m_dialog.get(); }

    // The work running now, if any.
    static CxWorkProgress* Running();
    // Cancels the work running now; false when none runs.
    static bool CancelRunning();

private:
    void Show();

    QWidget* m_parent;
    QString m_text;
    QString m_unit;
    int m_total;
    bool m_bCancellable;
    bool m_bCancelled = false;
    QElapsedTimer m_started;
    QElapsedTimer m_lastEvents;
    std::unique_ptr<QProgressDialog> m_dialog;
    CxWorkProgress* m_previous;
};
