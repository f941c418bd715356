#pragma once
// Test and benchmark programs run unattended: a message box that nobody is
// there to answer would wait forever. The guard sees every message box the
// moment it is shown; unless an answerer (MessageAnswer in the tests) is
// waiting for it, it hands the box's text to the program's failure action
// and closes the box, so the program goes on and says what happened.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <utility>

class MessageBoxGuard : public QObject {
public:
    using Failure = std::function<void(const QString& text)>;

    // Installs the guard on the application, once; later calls change the action.
    static void Install(Failure failure)
    {
        static MessageBoxGuard* guard = [] {
            auto* created = new MessageBoxGuard;
            QApplication::instance()->installEventFilter(created);
            return created;
        }();
        guard->m_failure = std::move(failure);
    }

    // Held while something will answer the next message boxes.
    class Answering {
    public:
        Answering() { ++Answerers(); }
        ~Answering() { --Answerers(); }
        Answering(const Answering&) = delete;
        Answering& operator=(const Answering&) = delete;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && Answerers() == 0) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                if (m_failure)
                    m_failure(box->text());
                QPointer<QMessageBox> shown(box);
                QMetaObject::invokeMethod(box, [shown] {
                    if (shown)
                        shown->done(0);
                }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static int& Answerers()
    {
        static int count = 0;
        return count;
    }

    Failure m_failure;
};
