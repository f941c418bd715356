#pragma once
#include <string>

#include "model/CCustomers.h"

// The name an imported measurement name is filed under in customer: name
// itself when the customer has no measurement name equal to it (compared as
// the store's keys are), otherwise the first free of name1, name2, ...
std::string ChooseImportName(const CCustomer& customer, const std::string& name);
