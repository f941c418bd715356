#include "app/CKVZViewApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVZView"));
    CKVZViewApp viewer(CAppOptions::FromCommandLine(QApplication::arguments()));
    if (!viewer.InitInstance())
        return 1;
    const int result = QApplication::exec();
    viewer.ExitInstance();
    return result;
}
