#pragma once
#include <QDialog>

// "バージョン情報": product name, version and legal notice.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString ProductName();
    static QString VersionLine();
    static QString LegalNotice();
};
