#pragma once
#include <string>

// What a print queue says of itself before a job is sent to it. The print
// system takes any job and only later, out of our sight, holds it (a stopped
// queue) or throws it away (a queue that refuses jobs), so the print command
// asks first.
struct QueueReadiness {
    enum class State { ready, stopped, refusing };
    State state = State::ready;
    std::string reason;  // the queue's own message, when it gives one (not the print system's stock words)
};

// The readiness of the named queue. Where the print system cannot be asked
// (another platform, a queue it does not know), the queue counts as ready and
// the print job itself reports what goes wrong.
QueueReadiness ReadQueueReadiness(const std::string& queue);

// Whether jobs go to the print system as whole documents (SubmitPdf). Where
// they cannot, the printer's own engine sends the pages as they are drawn.
bool SubmitsDocuments();

// Hands a whole PDF document to the named queue ("queue" or
// "queue/instance", its default options kept) as one job of that title,
// copies times, on paper of that size (a page-size keyword such as "A4").
// False, with the print system's reason in *reason, when the queue does
// not take it.
bool SubmitPdf(const std::string& queue, const std::string& path, const std::string& title, int copies,
               const std::string& media, std::string* reason);
