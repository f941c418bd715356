/*
 * Shows reports as modal message boxes on the user-interface thread. The box is built and run in
 * one closure, called directly or sent across threads, so Report returns only after the user has
 * closed the box.
 */
#include "app/CMessageBoxReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

QMessageBox::Icon BoxIcon(IErrorReporter::Icon icon)
{
    switch (icon) {
    case IErrorReporter::Icon::Information: return QMessageBox::Information;
    case IErrorReporter::Icon::Warning: return QMessageBox::Warning;
    case IErrorReporter::Icon::Error: return QMessageBox::Critical;
    case IErrorReporter::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

const QString& CMessageBoxReporter::Title()
{
    static const QString title = QStringLiteral("KVZView");
    return title;
}

void CMessageBoxReporter::Report(const std::string& text, Icon icon)
{
    // Message boxes live on the user-interface thread; a report from another
    // thread waits there until the box is closed.
    const auto show = [&text, icon] {
        QMessageBox box(BoxIcon(icon), Title(), QString::fromStdString(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    };
    // A blocking queued call to the receiver's own thread would deadlock, so that thread runs the
    // closure directly. Blocking also keeps the captured reference to text valid.
    if (QThread::currentThread() == qApp->thread())
        show();
    else
        QMetaObject::invokeMethod(qApp, show, Qt::BlockingQueuedConnection);
}
