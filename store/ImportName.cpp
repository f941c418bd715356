/*
 * Tries the plain name first, then appends 1, 2 and so on to the original name until Find reports
 * no match.
 */
#include "store/ImportName.h"

std::string ChooseImportName(const CCustomer& customer, const std::string& name)
{
    std::string candidate = name;
    for (int n = 1;; ++n) {
        int found = 0;
        customer.Find(candidate, &found);
        if (!found)
            return candidate;
        candidate = name + std::to_string(n);
    }
}
