#pragma once
// Helpers for tests that drive real widgets offscreen: one application
// object for the test program, and answering modal windows (message boxes,
// nested dialogs) that the code under test runs with exec().
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "kvz_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        QApplication::setApplicationDisplayName(QStringLiteral("KVZView"));
        return created;
    }();
    return *app;
}

// Created before main(), so fixtures may own widgets as plain members.
inline QApplication& gTestApp = TestApp();

// Types `text` into `widget` one character at a time, as a keyboard (or an
// input method) would; unlike QTest::keyClicks it handles any character.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (int i = 0; i < text.size();) {
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, width);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        i += width;
    }
}

// While alive, runs `action` once on the first modal window of type T that
// becomes active (other than `ignore`). Scoped, so a watch that saw nothing
// cannot answer a window of a later test.
template <typename T>
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(T*)> action, QWidget* ignore = nullptr)
        : m_action(std::move(action))
        , m_ignore(ignore)
    {
        TestApp();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }

    bool Seen() const { return m_seen; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        T* target = qobject_cast<T*>(modal);
        if (!target || modal == m_ignore.data() || !target->isVisible())
            return;
        m_timer.stop();
        m_seen = true;
        m_action(target);
    }

    std::function<void(T*)> m_action;
    QPointer<QWidget> m_ignore;
    QTimer m_timer;
    bool m_seen = false;
};

// Answers the next message box with `button` and remembers what it said.
class MessageAnswer {
public:
    explicit MessageAnswer(QMessageBox::StandardButton button)
        : m_watch([this, button](QMessageBox* box) {
            m_text = box->text();
            m_icon = box->icon();
            box->button(button)->click();
        })
    {
    }

    bool Shown() const { return m_watch.Seen(); }
    QString Text() const { return m_text; }
    QMessageBox::Icon Icon() const { return m_icon; }

private:
    QString m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    ModalWatch<QMessageBox> m_watch;
};
