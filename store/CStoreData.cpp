/*
 * Decides whether two stores are equal by walking settings, customers, measurement names and
 * measurements in step, stopping at the first difference.
 */
#include "store/CStoreData.h"

#include <algorithm>

namespace {

// Covers every CStoreData field except m_customers; a field added there must be compared here too,
// or SameAs misses a change to it alone.
bool SameSettings(const CStoreData& a, const CStoreData& b)
{
    return std::equal(std::begin(a.m_crLine), std::end(a.m_crLine), std::begin(b.m_crLine)) &&
           std::equal(std::begin(a.m_crMark), std::end(a.m_crMark), std::begin(b.m_crMark)) &&
           a.m_nMarginTop == b.m_nMarginTop && a.m_nMarginBottom == b.m_nMarginBottom &&
           a.m_nMarginLeft == b.m_nMarginLeft && a.m_nMarginRight == b.m_nMarginRight &&
           a.m_bSelPane == b.m_bSelPane && std::equal(std::begin(a.m_intv), std::end(a.m_intv), std::begin(b.m_intv)) &&
           std::equal(std::begin(a.m_trig), std::end(a.m_trig), std::begin(b.m_trig)) && a.m_comm == b.m_comm;
}

bool SameMeasures(const CMeasures& a, const CMeasures& b)
{
    if (a.m_strName != b.m_strName || a.GetCount() != b.GetCount() ||
        !std::equal(std::begin(a.m_strChName), std::end(a.m_strChName), std::begin(b.m_strChName)))
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        // Holders are paired by position, so the same measurements in another order would count as
        // a difference.
        if (!a.HolderAt(i).SameAs(b.HolderAt(i)))
            return false;
    }
    return true;
}

bool SameCustomer(const CCustomer& a, const CCustomer& b)
{
    // Two customers with equal names and no measurement names are equal, since the loop then never
    // runs.
    if (a.m_strName != b.m_strName || a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        if (!SameMeasures(a.GetAt(i), b.GetAt(i)))
            return false;
    }
    return true;
}

}  // namespace

bool CStoreData::SameAs(const CStoreData& other) const
{
    // With 3 customers against 2 this returns before the loop, which would otherwise ask other for
    // index 2.
    if (!SameSettings(*this, other) || m_customers.GetCount() != other.m_customers.GetCount())
        return false;
    for (int i = 0; i < m_customers.GetCount(); ++i) {
        if (!SameCustomer(m_customers.GetAt(i), other.m_customers.GetAt(i)))
            return false;
    }
    return true;
}
