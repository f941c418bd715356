#pragma once
#include <string>

#include "model/CMeasures.h"
#include "model/TTContainers.h"

// One customer: its measurement names, keyed case-insensitively by name.
class CCustomer : public TTStrKeyArrayI<CMeasures> {
public:
    std::string m_strName;
};

// Every customer, keyed case-insensitively by the customer's name.
class CCustomers : public TTStrKeyArrayI<CCustomer> {};

// The measurements filed under customer / name (a place); nullptr when
// either is unknown.
inline const CMeasures* FindPlace(const CCustomers& customers, const std::string& customer, const std::string& name)
{
    int customerFound = 0;
    int nameFound = 0;
    const int c = customers.Find(customer, &customerFound);
    if (!customerFound)
        return nullptr;
    const int n = customers.GetAt(c).Find(name, &nameFound);
    return nameFound ? &customers.GetAt(c).GetAt(n) : nullptr;
}
