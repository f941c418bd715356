#include "tools/MeasureChoice.h"

#include <sstream>

#include "model/DAT_measure.h"
#include "tools/StreamReporter.h"
#include "tools/ToolStore.h"

std::string ReadMeasureChoice(const std::string& command, const std::string& path, const std::string& signature,
                              const std::string& customer, const std::string& name, MeasureChoice& choice)
{
    std::ostringstream messages;
    if (signature == kMeasSignature) {
        StreamReporter reporter(messages);
        if (!DataFileSerialize(path, choice.measures, false))
            return messages.str().empty() ? command + ": damaged file " + path : messages.str();
        choice.names = &choice.measures;
        return {};
    }
    if (!ReadToolStore(path, false, choice.store, messages))
        return messages.str();
    int found = 0;
    const int c = choice.store.m_customers.Find(customer, &found);
    if (!found)
        return command + ": no customer " + customer;
    CCustomer& names = choice.store.m_customers.ElementAt(c);
    const int n = names.Find(name, &found);
    if (!found)
        return command + ": no measurement name " + name;
    choice.customer = names.m_strName;
    choice.names = &names.ElementAt(n);
    return {};
}
