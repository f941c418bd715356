#pragma once
// The main of a benchmark program that needs widgets: an offscreen Qt
// application (unless a platform is chosen) on which a message box is fatal,
// the data made before any timing starts, then the benchmarks the command
// line selects, then whatever the data leaves to clear away.
#include "tests/common/MessageBoxGuard.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {},
                           const std::function<void()>& finish = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nobody answers a message box in a benchmark: it ends the program.
    MessageBoxGuard::Install([](const QString& text) {
        qFatal("a message box in a benchmark: %s", qUtf8Printable(text));
    });
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    return 0;
}
