/*
 * Turns the model's wait calls into a CxWorkProgress that lives from Begin to End, with
 * milliseconds cut to whole seconds (1999 becomes 1).
 */
#include "support/CxWaitProgress.h"

#include "support/CxWorkProgress.h"

#include <QApplication>

namespace {

int Seconds(std::chrono::milliseconds ms)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(ms).count());
}

}  // namespace

CxWaitProgress::CxWaitProgress() = default;

CxWaitProgress::~CxWaitProgress() = default;

void CxWaitProgress::Begin(const std::string& text, std::chrono::milliseconds limit)
{
    m_progress = std::make_unique<CxWorkProgress>(QApplication::activeWindow(), QString::fromStdString(text),
                                                  QStringLiteral("秒"), Seconds(limit));
}

bool CxWaitProgress::Step(std::chrono::milliseconds waited)
{
    // Without a Begin there is no box to cancel, so the wait goes on.
    return !m_progress || m_progress->Step(Seconds(waited));
}

void CxWaitProgress::End()
{
    m_progress.reset();
}
