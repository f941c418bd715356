/*
 * Swaps the current reporter through an atomic pointer that never holds null; the pointer does not
 * own its object, so an installed reporter must outlive its use.
 */
#include "model/IErrorReporter.h"

#include <atomic>
#include <iostream>

namespace {

class StandardErrorReporter : public IErrorReporter {
public:
    void Report(const std::string& text, Icon) override { std::cerr << text << '\n'; }
};

StandardErrorReporter g_stderrReporter;
std::atomic<IErrorReporter*> g_reporter{&g_stderrReporter};

}  // namespace

IErrorReporter& ErrorReporter() { return *g_reporter.load(); }

IErrorReporter* SetErrorReporter(IErrorReporter* reporter)
{
    return g_reporter.exchange(reporter ? reporter : &g_stderrReporter);
}
