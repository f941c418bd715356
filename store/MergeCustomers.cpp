/*
 * Merges one customer tree into another level by level: customers, then measurement names, then
 * measurements by start time. A measurement name new to the target is moved over whole, while one
 * already there receives only the start times it lacks.
 */
#include "store/MergeCustomers.h"

#include <utility>

namespace {

template <class ARRAY, class KEY>
bool Holds(const ARRAY& array, const KEY& key)
{
    int found = 0;
    array.Find(key, &found);
    return found != 0;
}

void MergeMeasures(CMeasures& into, CMeasures& from, CMergeCounts& counts)
{
    for (int i = 0; i < from.GetCount(); ++i) {
        if (Holds(into, from.StartAt(i))) {
            ++counts.skippedMeasures;
            continue;
        }
        // Added as the file holds it: read from there when first used, or
        // copied from there by the next save.
        into.PutHolder(from.HolderAt(i));
        ++counts.measures;
    }
}

void MergeCustomer(CCustomer& into, CCustomer& from, CMergeCounts& counts)
{
    for (int i = 0; i < from.GetCount(); ++i) {
        CMeasures& name = from.ElementAt(i);
        if (!Holds(into, name.m_strName)) {
            ++counts.measNames;
            // Counted before the move below, after which name's contents can no longer be relied
            // on. A new name with 3 measurements adds 1 to measNames and 3 to measures.
            counts.measures += name.GetCount();
            into.ElementAt(into.FindOrAdd(name.m_strName)) = std::move(name);
            continue;
        }
        int found = 0;
        MergeMeasures(into.ElementAt(into.Find(name.m_strName, &found)), name, counts);
    }
}

}  // namespace

CMergeCounts MergeCustomers(CCustomers& into, CCustomers& from)
{
    CMergeCounts counts;
    for (int i = 0; i < from.GetCount(); ++i) {
        CCustomer& customer = from.ElementAt(i);
        if (!Holds(into, customer.m_strName)) {
            ++counts.customers;
            // Only the entry is made here; MergeCustomer below fills it through the same path as
            // an existing customer.
            into.FindOrAdd(customer.m_strName);
        }
        int found = 0;
        MergeCustomer(into.ElementAt(into.Find(customer.m_strName, &found)), customer, counts);
    }
    return counts;
}
