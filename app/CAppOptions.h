#pragma once
#include <QString>
#include <QStringList>

class IErrorReporter;

// How this start was asked for: the command line, the environment, and the
// program file. Tests fill it directly.
struct CAppOptions {
    // What the command line asks the program to do.
    enum class Request { run, help, version, usageError };

    Request request = Request::run;
    QString usageError;    // one line for standard error, with Request::usageError
    QString homeDir;       // --home, else KVZVIEW_HOME; empty for the default
    QString documentFile;  // a file named on the command line, made absolute
    QString programDir;    // the folder of the program file (the caller's to fill)
    QString exeName;       // the program's base name (the caller's to fill)
    IErrorReporter* reporter = nullptr;  // nullptr: message boxes

    // Reads the arguments (the program's path first). Needs no application
    // object: help, version and usage errors are answered before any window
    // system is reached. The options the GUI toolkit reads itself (such as
    // -platform or -style) are let through.
    static CAppOptions FromCommandLine(const QStringList& arguments);

    // The texts for --help and --version, and the hint after a usage error.
    static QString HelpText();
    static QString VersionText();
    static QString UsageHint();
};
