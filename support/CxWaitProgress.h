#pragma once
#include "model/IWaitIndicator.h"

#include <memory>

class CxWorkProgress;

// The model's waits (a file another program holds) under the progress box of
// long work: counted in seconds up to the wait's limit, and 中止 gives up.
class CxWaitProgress : public IWaitIndicator {
public:
    CxWaitProgress();
    ~CxWaitProgress() override;

    void Begin(const std::string& text, std::chrono::milliseconds limit) override;
    bool Step(std::chrono::milliseconds waited) override;
    void End() override;

private:
    std::unique_ptr<CxWorkProgress> m_progress;
};
