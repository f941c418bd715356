/*
 * Checks that a taken name, whatever its letter case, gets the first free number: LINE becomes
 * LINE2 because line1 exists.
 */
#include "store/ImportName.h"

#include <gtest/gtest.h>

TEST(ChooseImportName, NewNamesStayTakenNamesGetTheFirstFreeNumber)
{
    CCustomer customer;
    for (const char* name : {"Line", "line1", "測定"})
        customer.ElementAt(customer.FindOrAdd(name)).m_strName = name;
    EXPECT_EQ(ChooseImportName(customer, "Other"), "Other");
    EXPECT_EQ(ChooseImportName(customer, "LINE"), "LINE2");
    EXPECT_EQ(ChooseImportName(customer, "測定"), "測定1");
}
