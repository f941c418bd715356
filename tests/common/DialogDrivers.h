#pragma once
// Drivers for the modal dialogs the store dialogs open: file dialogs and the
// receive dialog reading a recorder file.
#include "dialogs/CCommRead.h"
#include "tests/common/QtTestSupport.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTest>

// Answers the next file dialog with `path`, or cancels it when empty.
class FileAnswer {
public:
    explicit FileAnswer(const QString& path)
        : m_watch([this, path](QFileDialog* dialog) {
            m_title = dialog->windowTitle();
            m_proposed = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        })
    {
    }
    bool Shown() const { return m_watch.Seen(); }
    QString Title() const { return m_title; }
    QString Proposed() const { return m_proposed; }

private:
    QString m_title, m_proposed;
    ModalWatch<QFileDialog> m_watch;
};

// Receives through the real receive dialog, reading a recorder file.
class ReceiveFromFile {
public:
    explicit ReceiveFromFile(const QString& path)
        : m_watch([path](CCommRead* session) {
            session->m_chooseFile = [path](QWidget*, const QString&, const QString&, const QString&) { return path; };
            QTest::mouseClick(session->findChild<QPushButton*>("readFile"), Qt::LeftButton);
        })
    {
    }
    bool Seen() const { return m_watch.Seen(); }

private:
    ModalWatch<CCommRead> m_watch;
};
