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
