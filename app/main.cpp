#include "app/CKVZViewApp.h"
#include "support/QtJapaneseTexts.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVZView"));
    const std::unique_ptr<QTranslator> qtTexts = InstallQtJapaneseTexts();
    CKVZViewApp viewer(CAppOptions::FromCommandLine(QApplication::arguments()));
    if (!viewer.InitInstance())
        return 1;
    const int result = QApplication::exec();
    viewer.ExitInstance();
    return result;
}
