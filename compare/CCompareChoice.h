#pragma once
#include "model/CCustomers.h"
#include "model/CTimeEx.h"

#include <string>
#include <vector>

// One recording chosen for the comparison, by its place (customer and
// measurement name) and its start time, the key it is filed under.
struct CCompareChoice {
    std::string customer;
    std::string measName;
    CTimeEx start;
    friend bool operator==(const CCompareChoice& a, const CCompareChoice& b)
    {
        return a.customer == b.customer && a.measName == b.measName && a.start == b.start;
    }
};

// What the window chooses when it opens: the shown measurement (customer,
// measurement name, start) and the one before it under the same name; the
// one after it when there is none before; the shown one alone when it is the
// only one. With nothing shown (or the shown one gone from the store): the
// latest two under the first measurement name that has any.
std::vector<CCompareChoice> DefaultCompareChoices(const CCustomers& customers, const std::string& customer,
                                                  const std::string& measName, const CTimeEx& shownStart);

// The choice a new row starts with: under the place of the last row, the
// latest measurement not chosen yet that starts before the earliest chosen
// there, else the latest not chosen, else the last row's own.
CCompareChoice NextCompareChoice(const CCustomers& customers, const std::vector<CCompareChoice>& chosen);
