/*
 * Keeps the current indicator in an atomic pointer that is neither null nor owning, so an
 * installed indicator must outlive its use.
 */
#include "model/IWaitIndicator.h"

#include <atomic>

namespace {

class SilentWaitIndicator : public IWaitIndicator {
public:
    void Begin(const std::string&, std::chrono::milliseconds) override {}
    // True means no one gives up.
    bool Step(std::chrono::milliseconds) override { return true; }
    void End() override {}
};

SilentWaitIndicator g_silent;
std::atomic<IWaitIndicator*> g_indicator{&g_silent};

}  // namespace

IWaitIndicator& WaitIndicator() { return *g_indicator.load(); }

IWaitIndicator* SetWaitIndicator(IWaitIndicator* indicator)
{
    return g_indicator.exchange(indicator ? indicator : &g_silent);
}
