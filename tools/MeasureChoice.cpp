/*
 * Finds the measurements a command should work on, in either a data file or a store file.
 * ChooseMeasure reads the header, and the signature decides whether a customer and name are
 * needed; ReadMeasureChoice then loads the file and points choice.names at the right measures.
 * Failure texts are collected in string streams and returned, so the caller can print them or also
 * put them in JSON. The exception is a usage error, which is written to err at once and returned
 * without a message.
 */
#include "tools/MeasureChoice.h"

#include <cstdint>
#include <ostream>
#include <sstream>

#include "model/DAT_measure.h"
#include "store/CStoreFile.h"
#include "tools/Command.h"
#include "tools/CommandFiles.h"
#include "tools/ToolStore.h"

namespace {

// What a reader said on its stream, as one message without its newline.
std::string OneMessage(const std::ostringstream& messages)
{
    // Removes one newline at the end, because whoever prints the message adds its own.
    std::string message = messages.str();
    if (message.ends_with('\n'))
        message.pop_back();
    return message;
}

std::string ReadMeasureChoice(const std::string& command, const std::string& path, const std::string& signature,
                              const std::string& customer, const std::string& name, MeasureChoice& choice)
{
    const std::string prefix = "kvztool " + command;
    std::ostringstream messages;
    if (signature == kMeasSignature) {
        // Reports go to the local stream instead of err, so that they can be returned as the
        // message.
        FileFailureReporter reporter(messages, command, "read", path);
        // An empty result would mean success to the caller, so a read that fails without a report
        // gets a text of its own.
        if (!DataFileSerialize(path, choice.measures, false))
            return messages.str().empty() ? prefix + ": damaged file " + path : OneMessage(messages);
        // names points into choice itself. A copied or moved MeasureChoice would still point into
        // the old object, so it has to stay where the caller created it. The customer and name
        // play no part for a data file.
        choice.names = &choice.measures;
        return {};
    }
    if (!ReadToolStore(command, path, false, choice.store, messages))
        return OneMessage(messages);
    int found = 0;
    const int c = choice.store.m_customers.Find(customer, &found);
    if (!found)
        return prefix + ": no customer " + customer;
    CCustomer& names = choice.store.m_customers.ElementAt(c);
    const int n = names.Find(name, &found);
    if (!found)
        return prefix + ": no measurement name " + name;
    // Set only for a store, from the entry that was found; for a data file choice.customer is left
    // as it was.
    choice.customer = names.m_strName;
    choice.names = &names.ElementAt(n);
    return {};
}

}  // namespace

void ReadMeasureRequest(const CommandArgs& split, MeasureRequest& request)
{
    // The caller must have made sure that there is at least one positional argument.
    request.path = split.positional[0];
    request.customer = split.Option("--customer");
    request.name = split.Option("--name");
    request.hasCustomerAndName = split.Has("--customer") && split.Has("--name");
}

ChoiceOutcome ChooseMeasure(const std::string& command, const char* usage, const MeasureRequest& request,
                            MeasureChoice& choice, std::ostream& err)
{
    const std::string prefix = "kvztool " + command;
    std::string signature;
    int32_t version = 0;
    std::ostringstream opening;
    if (!ReadFileHeader(command, request.path, signature, version, opening))
        return {exitDataError, OneMessage(opening)};
    if (signature != kMeasSignature && signature != CStoreFile::kSignature)
        return {exitDataError, prefix + ": neither a measurement data file nor a store file: " + request.path};
    // This can only be decided once the header is read, since a data file needs neither option.
    if (signature == CStoreFile::kSignature && !request.hasCustomerAndName) {
        err << usage;
        return {exitUsage, {}};
    }
    // An empty string stands for success here.
    if (std::string message =
            ReadMeasureChoice(command, request.path, signature, request.customer, request.name, choice);
        !message.empty())
        return {exitDataError, message};
    // Measurements are counted from 1, so with 12 of them 12 is accepted and 13 refused.
    if (request.measure > choice.names->GetCount())
        return {exitDataError, prefix + ": no measurement " + std::to_string(request.measure)};
    return {exitOk, {}};
}
