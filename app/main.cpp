#include "app/CKVZViewApp.h"
#include "support/InterfaceFont.h"
#include "base/Utf8Arguments.h"
#include "support/QtJapaneseTexts.h"

#include <QApplication>
#include <QFileInfo>
#include <QTranslator>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// The viewer is a program of the window system, which starts without
// standard streams: started from a console, it answers in that console (in
// UTF-16, whatever its code page); redirected, it writes UTF-8 as elsewhere.
void Print(std::FILE* stream, const QString& text)
{
    const DWORD which = stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    if (!::GetStdHandle(which) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ::SetStdHandle(which, console);
    }
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle && ::GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        ::WriteConsoleW(handle, text.utf16(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    DWORD written = 0;
    ::WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
#else
void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}
#endif

}  // namespace

int main(int argc, char* argv[])
{
    // The command line is read before the application object exists, so
    // that help, version and usage errors need no display.
    QStringList arguments{QString::fromLocal8Bit(argv[0])};
    for (const std::string& argument : Utf8Arguments(argc, argv))
        arguments << QString::fromStdString(argument);
    CAppOptions options = CAppOptions::FromCommandLine(arguments);
    switch (options.request) {
    case CAppOptions::Request::help: Print(stdout, CAppOptions::HelpText()); return 0;
    case CAppOptions::Request::version: Print(stdout, CAppOptions::VersionText()); return 0;
    case CAppOptions::Request::usageError:
        Print(stderr, options.usageError + QLatin1Char('\n') + CAppOptions::UsageHint());
        return 2;
    case CAppOptions::Request::run: break;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVZView"));
    UseInterfaceFont();
    const std::unique_ptr<QTranslator> qtTexts = InstallQtJapaneseTexts();
    options.programDir = QCoreApplication::applicationDirPath();
    options.exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    CKVZViewApp viewer(options);
    if (!viewer.InitInstance())
        return 1;
    const int result = QApplication::exec();
    viewer.ExitInstance();
    return result;
}
