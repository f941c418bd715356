/*
 * The public functions hand their icon and buttons to Show, which blocks until the user answers
 * and returns the button; the questions compare it with the agreeing one.
 */
#include "support/MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}

namespace MessageBoxes {

void ShowError(QWidget* parent, const QString& text)
{
    Show(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

void ShowWarning(QWidget* parent, const QString& text)
{
    Show(parent, QMessageBox::Warning, text, QMessageBox::Ok);
}

void ShowInformation(QWidget* parent, const QString& text)
{
    Show(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

bool AskOkCancel(QWidget* parent, const QString& text)
{
    // Escape or closing the box counts as Cancel in Qt, hence false.
    return Show(parent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    // No is the box's escape button, so closing it also gives false.
    return Show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

}
