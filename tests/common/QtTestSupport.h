#pragma once
// Helpers for tests that drive real widgets offscreen: one application
// object for the test program, and answering modal windows (message boxes,
// nested dialogs) that the code under test runs with exec().
#include "tests/common/MessageBoxGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <functional>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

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
        MessageBoxGuard::Install([](const QString& text) {
            ADD_FAILURE() << "a message box nobody answers: " << text.toStdString();
        });
        return created;
    }();
    return *app;
}

// The child control a dialog names by its control number.
template <typename T>
T* FindControl(QWidget& dlg, int id)
{
    T* control = dlg.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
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

// While alive, runs `action` on each modal window of type T that becomes
// active (other than `ignore`), at most `times` times. Scoped, so a watch
// that saw nothing cannot answer a window of a later test.
template <typename T>
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(T*)> action, QWidget* ignore = nullptr, int times = 1)
        : m_action(std::move(action))
        , m_ignore(ignore)
        , m_nLeft(times)
    {
        TestApp();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }

    bool Seen() const { return m_nSeen > 0; }
    int Count() const { return m_nSeen; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        T* target = qobject_cast<T*>(modal);
        if (!target || modal == m_ignore.data() || modal == m_last.data() || !target->isVisible())
            return;
        m_last = modal;
        ++m_nSeen;
        if (--m_nLeft == 0)
            m_timer.stop();
        m_action(target);
    }

    std::function<void(T*)> m_action;
    QPointer<QWidget> m_ignore;
    QPointer<QWidget> m_last;
    QTimer m_timer;
    int m_nLeft;
    int m_nSeen = 0;
};

// Answers the next message boxes with the given buttons, in order, and
// remembers what each said.
class MessageAnswer {
public:
    explicit MessageAnswer(QMessageBox::StandardButton button)
        : MessageAnswer(std::vector<QMessageBox::StandardButton>{button})
    {
    }
    explicit MessageAnswer(std::vector<QMessageBox::StandardButton> buttons)
        : m_buttons(std::move(buttons))
        , m_watch([this](QMessageBox* box) {
            m_texts << box->text();
            m_icons.push_back(box->icon());
            box->button(m_buttons[m_texts.size() - 1])->click();
        }, nullptr, int(m_buttons.size()))
    {
    }

    bool Shown() const { return m_watch.Seen(); }
    int Count() const { return m_watch.Count(); }
    QString Text(int i = 0) const { return m_texts.value(i); }
    QMessageBox::Icon Icon(int i = 0) const { return i < int(m_icons.size()) ? m_icons[i] : QMessageBox::NoIcon; }

private:
    MessageBoxGuard::Answering m_answering;
    std::vector<QMessageBox::StandardButton> m_buttons;
    QStringList m_texts;
    std::vector<QMessageBox::Icon> m_icons;
    ModalWatch<QMessageBox> m_watch;
};

// A blank A4 portrait page at 100 dots per inch, to draw a printed page on
// and look at it.
inline QImage BlankA4Page(QImage::Format format = QImage::Format_ARGB32)
{
    QImage page(827, 1169, format);
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    return page;
}
