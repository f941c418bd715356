/*
 * Picks recordings by their position under a measurement name, where a lower index means an
 * earlier start, so the one before is reached by stepping the index down. What is returned names
 * the recording by customer, measurement name and start, never by index.
 */
#include "compare/CCompareChoice.h"

#include <algorithm>

namespace {

CCompareChoice ChoiceAt(const std::string& customer, const CMeasures& measures, int i)
{
    return {customer, measures.m_strName, measures.StartAt(i)};
}

} // namespace

std::vector<CCompareChoice> DefaultCompareChoices(const CCustomers& customers, const std::string& customer,
                                                  const std::string& measName, const CTimeEx& shownStart)
{
    std::vector<CCompareChoice> choices;
    if (const CMeasures* measures = FindPlace(customers, customer, measName); measures && shownStart.IsValid()) {
        int found = 0;
        const int i = measures->Find(shownStart, &found);
        if (found) {
            // The customer's name is taken from the store, so the choice carries the store's
            // spelling rather than the caller's.
            const std::string& name = customers.GetAt(customers.Find(customer)).m_strName;
            choices.push_back(ChoiceAt(name, *measures, i));
            if (i > 0)
                choices.push_back(ChoiceAt(name, *measures, i - 1));
            else if (i + 1 < measures->GetCount())
                choices.push_back(ChoiceAt(name, *measures, i + 1));
            return choices;
        }
    }
    // Only the first measurement name with recordings is used, since the return leaves both loops.
    // A store without recordings gives an empty list.
    for (int c = 0; c < customers.GetCount(); ++c) {
        const CCustomer& place = customers.GetAt(c);
        for (int n = 0; n < place.GetCount(); ++n) {
            const CMeasures& measures = place.GetAt(n);
            const int count = measures.GetCount();
            if (count == 0)
                continue;
            choices.push_back(ChoiceAt(place.m_strName, measures, count - 1));
            if (count > 1)
                choices.push_back(ChoiceAt(place.m_strName, measures, count - 2));
            return choices;
        }
    }
    return choices;
}

CCompareChoice NextCompareChoice(const CCustomers& customers, const std::vector<CCompareChoice>& chosen)
{
    if (chosen.empty()) {
        const std::vector<CCompareChoice> defaults = DefaultCompareChoices(customers, {}, {}, CTimeEx::Invalid());
        return defaults.empty() ? CCompareChoice{} : defaults.front();
    }
    const CCompareChoice& last = chosen.back();
    const CMeasures* measures = FindPlace(customers, last.customer, last.measName);
    if (!measures)
        return last;
    const auto taken = [&](int i) {
        const CCompareChoice candidate = ChoiceAt(last.customer, *measures, i);
        return std::any_of(chosen.begin(), chosen.end(), [&](const CCompareChoice& c) {
            return c.start == candidate.start && CompareNoCase(c.customer, candidate.customer) == 0 &&
                   CompareNoCase(c.measName, candidate.measName) == 0;
        });
    };
    // Stays at the count when nothing under this place is chosen, so the search below then begins
    // at the latest.
    int earliest = measures->GetCount();
    for (int i = 0; i < measures->GetCount(); ++i) {
        if (taken(i)) {
            earliest = i;
            break;
        }
    }
    // With six recordings and 3 and 4 chosen, earliest is 3 and this gives 2. With 0 and 1 chosen
    // it does not run, and the loop after it gives 5.
    for (int i = earliest - 1; i >= 0; --i) {
        if (!taken(i))
            return ChoiceAt(last.customer, *measures, i);
    }
    for (int i = measures->GetCount() - 1; i >= 0; --i) {
        if (!taken(i))
            return ChoiceAt(last.customer, *measures, i);
    }
    return last;
}
