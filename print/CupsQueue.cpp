#include "print/CupsQueue.h"

#ifdef KVZ_HAVE_CUPS
#include <cups/cups.h>
#include <cups/ipp.h>

#include <iterator>
#include <memory>

namespace {

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

constexpr const char* kAttributes[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message"};

IppPtr AskQueue(const std::string& queue)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
    // The request goes to the scheduler the process is set up for (CUPS_SERVER, client.conf).
    IppPtr answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING)
        return nullptr;
    return answer;
}

} // namespace

QueueReadiness ReadQueueReadiness(const std::string& queue)
{
    QueueReadiness readiness;
    const IppPtr answer = AskQueue(queue);
    if (!answer)
        return readiness;
    ipp_attribute_t* message = ippFindAttribute(answer.get(), "printer-state-message", IPP_TAG_TEXT);
    if (const char* text = message ? ippGetString(message, 0, nullptr) : nullptr)
        readiness.reason = text;
    ipp_attribute_t* accepting = ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t* state = ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM);
    if (accepting && !ippGetBoolean(accepting, 0))
        readiness.state = QueueReadiness::State::refusing;
    else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        readiness.state = QueueReadiness::State::stopped;
    return readiness;
}

#else

QueueReadiness ReadQueueReadiness(const std::string&)
{
    return {};
}

#endif
