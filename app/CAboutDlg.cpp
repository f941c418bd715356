/*
 * Lays out an icon, three lines of text and an OK button. The texts come from static functions, so
 * they can be had without creating a dialog, and the version line reads the same constant as the
 * command line's version text.
 */
#include "app/CAboutDlg.h"

#include "app/CAppSettings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    // One label for each text, top to bottom in the order of this list.
    for (const QString& text : {ProductName(), VersionLine(), LegalNotice()})
        texts->addWidget(new QLabel(text, this));
    auto* body = new QHBoxLayout;
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addLayout(texts);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Built with the dialog as its parent, this layout becomes the dialog's own and takes in the
    // icon and text row above the button.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
}

QString CAboutDlg::ProductName()
{
    return QStringLiteral("KVZView アプリケーション");
}

QString CAboutDlg::VersionLine()
{
    return QStringLiteral("Version：%1").arg(QString::fromLatin1(CAppSettings::kVersionText));
}

QString CAboutDlg::LegalNotice()
{
    return QStringLiteral("Copyright (C) 2013-2026 KVZView developers. All rights reserved.");
}
