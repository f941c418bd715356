/*
 * Builds customers in memory from plain names and minutes, and turns the containers back into
 * string lists that a test can compare whole.
 */
#pragma once
// Small customers for the store dialog tests.
#include "model/CCustomers.h"

#include <string>
#include <utility>
#include <vector>

// A measurement name with one measurement per given minute of 2014-01-31 10:xx.
inline CMeasures MakeMeasures(const std::string& name, const std::vector<int>& minutes = {})
{
    CMeasures measures;
    measures.m_strName = name;
    for (int minute : minutes) {
        const CTimeEx start(2014, 1, 31, 10, minute, 0);
        // A minute given twice finds the measurement already added, so {5, 5, 20} yields two:
        // 10:05 and 10:20.
        CMeasure& measure = measures.ElementAt(measures.FindOrAdd(start));
        measure.m_bChUse[0] = 1;
        measure.m_intervals.FindOrAdd(start);
    }
    return measures;
}

using CustomerSpec = std::pair<std::string, std::vector<CMeasures>>;

inline CCustomers MakeCustomers(const std::vector<CustomerSpec>& entries)
{
    CCustomers customers;
    for (const auto& [name, measNames] : entries) {
        // A customer named in two entries gets the measurements of both; under one customer, a
        // repeated measurement name keeps just the last CMeasures, which is assigned whole.
        CCustomer& customer = customers.ElementAt(customers.FindOrAdd(name));
        for (const CMeasures& measures : measNames)
            customer.ElementAt(customer.FindOrAdd(measures.m_strName)) = measures;
    }
    return customers;
}

template <typename Keyed>
std::vector<std::string> NamesOf(const Keyed& keyed)
{
    std::vector<std::string> names;
    for (int i = 0; i < keyed.GetCount(); ++i)
        names.push_back(keyed.GetAt(i).m_strName);
    return names;
}

// Nothing is sorted here, so comparing the result also checks the order in which the container
// holds its measurements.
inline std::vector<std::string> StartsOf(const CMeasures& measures)
{
    std::vector<std::string> starts;
    for (int i = 0; i < measures.GetCount(); ++i)
        starts.push_back(measures.StartAt(i).GetText());
    return starts;
}
