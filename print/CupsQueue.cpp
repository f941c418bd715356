/*
 * Asks a CUPS queue for its state and hands it finished PDF files. Built without KVZ_HAVE_CUPS,
 * the same functions report every queue as ready and take no documents. PageJob::PrintTo calls
 * SubmitsDocuments first to choose between spooling a PDF for SubmitPdf and drawing straight to
 * the printer.
 */
#include "print/CupsQueue.h"

#ifdef KVZ_HAVE_CUPS
#include <cups/cups.h>
#include <cups/ipp.h>

#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// ReadQueueReadiness looks up these same names; an attribute it is to read must also be requested
// here.
constexpr const char* kAttributes[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message"};

// What the scheduler says of a queue stopped or refusing jobs without a
// reason given: its own English words, no reason of the printer's.
bool IsStockMessage(std::string_view text)
{
    return text == "Rejecting Jobs." || text == "Rejecting Jobs" || text == "Paused" || text == "Reason Unknown";
}

IppPtr AskQueue(const std::string& queue)
{
    // cupsDoRequest frees the request, so it is not deleted here; only the answer needs an IppPtr.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[1024];
    // Assembling the URI this way escapes special characters in the queue name.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
    // The request goes to the scheduler the process is set up for (CUPS_SERVER, client.conf).
    IppPtr answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // Status codes up to this one are the successful ones; a higher code, such as for an unknown
    // queue, counts as no answer.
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
    // The text belongs to the answer, so it is copied into reason before the answer is freed.
    if (const char* text = message ? ippGetString(message, 0, nullptr) : nullptr; text && !IsStockMessage(text))
        readiness.reason = text;
    ipp_attribute_t* accepting = ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t* state = ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM);
    // Refusing wins over stopped: a queue that is both would throw the job away, not merely hold
    // it.
    if (accepting && !ippGetBoolean(accepting, 0))
        readiness.state = QueueReadiness::State::refusing;
    else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        readiness.state = QueueReadiness::State::stopped;
    return readiness;
}

bool SubmitsDocuments()
{
    return true;
}

// The job is one call: the scheduler takes the whole file or nothing.
bool SubmitPdf(const std::string& queue, const std::string& path, const std::string& title, int copies,
               const std::string& media, std::string* reason)
{
    const std::string::size_type slash = queue.find('/');
    // "office/draft" splits into the queue "office" and the instance "draft"; without a slash the
    // whole string is the name.
    const std::string name = queue.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : queue.substr(slash + 1);
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), instance.empty() ? nullptr : instance.c_str());
    if (!dest) {
        *reason = cupsLastErrorString();
        return false;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    // The destination's own options are copied first, because cupsPrintFile2 gets only the list
    // passed to it. cupsAddOption replaces an option of the same name, so the copies and media
    // added below override these defaults.
    for (int n = 0; n < dest->num_options; ++n)
        count = cupsAddOption(dest->options[n].name, dest->options[n].value, count, &options);
    cupsFreeDests(1, dest);
    count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
    // Asks for whole sets: two copies of three pages come out as 1 2 3 1 2 3.
    if (copies > 1)
        count = cupsAddOption("multiple-document-handling", "separate-documents-collated-copies", count, &options);
    // An empty media keeps whatever paper the destination's options name.
    if (!media.empty())
        count = cupsAddOption("media", media.c_str(), count, &options);
    // The bare name is enough here, as the instance's options are already in the list. A job
    // number of 0 means failure.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), path.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        *reason = cupsLastErrorString();
    return job != 0;
}

#else

QueueReadiness ReadQueueReadiness(const std::string&)
{
    // The default value is ready with no reason, so the caller goes on to print.
    return {};
}

bool SubmitsDocuments()
{
    return false;
}

bool SubmitPdf(const std::string&, const std::string&, const std::string&, int, const std::string&,
               std::string* reason)
{
    *reason = "no print system to take documents";
    // PrintTo does not get here, since SubmitsDocuments returns false in this build.
    return false;
}

#endif
