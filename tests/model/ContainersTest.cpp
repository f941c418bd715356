/*
 * Checks the model's arrays: rows sorted by time, names sorted without regard to ASCII case, a
 * plain array with checked positions and a list of triggers sorted by time. In a keyed array an
 * element's position in key order is separate from the slot that stores it. Find, FindOrAdd and
 * Put answer with positions, and these shift when an earlier key is added or removed. A removed
 * element leaves a free slot behind, which the next new key takes over.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/CCustomers.h"
#include "model/CInterval.h"
#include "model/CTrigger.h"

namespace {

CTimeEx At(int h, int mi, int s = 0)
{
    return CTimeEx(2014, 8, 17, h, mi, s);
}

std::vector<std::string> Keys(const CIntervals& rows)
{
    std::vector<std::string> keys;
    for (int i = 0; i < rows.GetCount(); ++i)
        keys.push_back(FormatHms(rows.GetAt(i).m_tm));
    return keys;
}

// Makes the number of free slots visible, which the tests need to tell a reused slot from a newly
// added one.
class TestIntervals : public CIntervals {
public:
    int FreeCount() const { return m_free.GetSize(); }
};

} // namespace

TEST(TTKeyArray, FindGivesPositionOrInsertionPoint)
{
    CIntervals rows;
    // The odd start value shows that Find writes 0 itself when the key is missing.
    int found = 7;
    EXPECT_EQ(rows.Find(At(10, 0), &found), 0);
    EXPECT_EQ(found, 0);
    rows.FindOrAdd(At(10, 5));
    rows.FindOrAdd(At(10, 0));
    struct Case {
        CTimeEx key;
        int pos, found;
    };
    // The keys are 10:00 and 10:05 by now. 10:02 isn't among them and gives 1, the position where
    // it would have to go; 10:07 gives 2, the end.
    const Case cases[] = {
        {At(9, 0), 0, 0}, {At(10, 0), 0, 1}, {At(10, 2), 1, 0}, {At(10, 5), 1, 1}, {At(10, 7), 2, 0},
        {CTimeEx::Invalid(), 0, 0}, // an invalid key never sorts after anything
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows.Find(c.key, &found), c.pos) << c.key.GetText();
        EXPECT_EQ(found, c.found) << c.key.GetText();
    }
}

TEST(TTKeyArray, FindOrAddReturnsTheRowOfTheSameSecondUnchanged)
{
    CIntervals rows;
    const int pos = rows.FindOrAdd(At(10, 0));
    rows.ElementAt(pos).m_nKind = CInterval::kindOutage;
    rows.ElementAt(pos).m_dMin[0] = 3;
    // 0.3 seconds more still round to 10:00:00, so this is the same key.
    const CTimeEx sameSecond(At(10, 0).m_dt + 0.3 / 86400, CTimeEx::valid);
    EXPECT_EQ(rows.FindOrAdd(sameSecond), pos);
    EXPECT_EQ(rows.GetCount(), 1);
    EXPECT_EQ(rows.GetAt(pos).m_nKind, CInterval::kindOutage);
    EXPECT_EQ(rows.GetAt(pos).m_dMin[0], 3);
}

TEST(TTKeyArray, RemovedSlotIsReusedAndKeysStayOrdered)
{
    TestIntervals rows;
    for (int m : {0, 10, 20, 30})
        rows.FindOrAdd(At(10, m));
    // Position 1 is 10:10. After its removal 10:25 lands at position 2 but in the slot of 10:10,
    // and the 99 written there beforehand would show up if the slot were not reset.
    const int freedSlot = rows.SlotAt(1);
    rows.ElementAt(1).m_dCur[0] = 99;
    rows.RemoveAt(1);
    EXPECT_EQ(rows.FreeCount(), 1);
    const int pos = rows.FindOrAdd(At(10, 25));
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(rows.SlotAt(pos), freedSlot);
    EXPECT_EQ(rows.GetAt(pos).m_dCur[0], 0) << "a reused slot holds a fresh element";
    EXPECT_EQ(rows.FreeCount(), 0);
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"10:00:00", "10:20:00", "10:25:00", "10:30:00"}));
}

TEST(TTKeyArray, PutPlacesByKeyAndTheLaterEqualKeyWinsWhole)
{
    TestIntervals rows;
    auto row = [](CTimeEx tm, double value) {
        CInterval r;
        r.m_tm = tm;
        r.m_dCur[0] = value;
        return r;
    };
    EXPECT_EQ(rows.Put(row(At(10, 0), 1)), 0);
    EXPECT_EQ(rows.Put(row(At(10, 20), 2)), 1);
    EXPECT_EQ(rows.Put(row(At(10, 10), 3)), 1) << "out of order goes into its place";
    const CTimeEx sameSecond(At(10, 20).m_dt + 0.3 / 86400, CTimeEx::valid);
    // FindOrAdd leaves an existing row as it is; Put overwrites all of it, including the key with
    // its extra 0.3 seconds. The count stays at three.
    EXPECT_EQ(rows.Put(row(sameSecond, 4)), 2);
    EXPECT_EQ(rows.GetAt(2).m_dCur[0], 4);
    EXPECT_EQ(rows.GetAt(2).m_tm.m_dt, sameSecond.m_dt) << "the whole later row replaces the earlier";
    rows.RemoveAt(0);
    EXPECT_EQ(rows.Put(row(At(10, 30), 5)), 2) << "a freed slot is reused after the last key too";
    EXPECT_EQ(rows.FreeCount(), 0);
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"10:10:00", "10:20:00", "10:30:00"}));
}

TEST(TTKeyArray, CopyIsCompactInKeyOrder)
{
    TestIntervals rows;
    rows.m_nIntervalMin = 15;
    // Adding out of order makes slots and positions differ, and the removal leaves a free slot.
    // The copy must have neither: position i sits in slot i.
    for (int m : {30, 0, 20, 10})
        rows.FindOrAdd(At(10, m));
    rows.RemoveAt(0);
    TestIntervals copy;
    // The cast calls the assignment of CIntervals itself, not the one generated for the test
    // class.
    static_cast<CIntervals&>(copy) = rows;
    EXPECT_EQ(Keys(copy), Keys(rows));
    EXPECT_EQ(copy.FreeCount(), 0);
    for (int i = 0; i < copy.GetCount(); ++i)
        EXPECT_EQ(copy.SlotAt(i), i);
    EXPECT_EQ(copy.m_nIntervalMin, 15);
}

TEST(TTKeyArray, RemoveAllKeepsIntervalSettings)
{
    CIntervals rows;
    rows.m_nFreqHz = 50;
    rows.m_nCycle = CIntervals::cycleFast;
    rows.FindOrAdd(At(10, 0));
    rows.RemoveAll();
    EXPECT_EQ(rows.GetCount(), 0);
    EXPECT_EQ(rows.m_nFreqHz, 50);
    EXPECT_EQ(rows.m_nCycle, CIntervals::cycleFast);
}

TEST(TTArray, PositionOutOfRangeThrows)
{
    CTriggers triggers;
    EXPECT_THROW(triggers.GetAt(0), std::invalid_argument);
    triggers.Add(CTrigger());
    EXPECT_NO_THROW(triggers.GetAt(0));
    EXPECT_THROW(triggers.ElementAt(1), std::invalid_argument);
    EXPECT_THROW(triggers.ElementAt(-1), std::invalid_argument);
    // With one element in the array, position 2 would leave a gap at 1.
    EXPECT_THROW(triggers.InsertAt(2, CTrigger()), std::invalid_argument);
}

TEST(TTStrKeyArrayI, NamesDifferingInAsciiCaseAreOneKey)
{
    CCustomer customer;
    const int pos = customer.FindOrAdd("ABC");
    int found = 0;
    EXPECT_EQ(customer.Find("abc", &found), pos);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(customer.FindOrAdd("aBc"), pos);
    EXPECT_EQ(customer.GetCount(), 1);
    // The first spelling stays; finding the key as aBc doesn't rename the element.
    EXPECT_EQ(customer.GetAt(pos).m_strName, "ABC");
}

TEST(TTStrKeyArrayI, OrdersBytesUnsignedAfterFoldingToLowerCase)
{
    // The bytes of 工場 are above 0x7F. Compared as signed characters they would be negative and
    // sort before all the others.
    CCustomers customers;
    for (const char* name : {"b", "A", "_x", "工場", "a1", "C"})
        customers.ElementAt(customers.FindOrAdd(name)).m_strName = name;
    std::vector<std::string> names;
    for (int i = 0; i < customers.GetCount(); ++i)
        names.push_back(customers.GetAt(i).m_strName);
    // '_' (0x5F) sorts before 'a' (0x61) but after 'A' (0x41): folding is to lower case.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "A", "a1", "b", "C", "工場"}));
}

TEST(TTStrKeyArrayI, ComparesTheCodePage932Bytes)
{
    // 0x52 and 0x72 are R and r in ASCII, so folding each byte by itself would make 山 and 屍 equal.
    // FindOrAdd would then return one row for both, and four names would be left instead of five.
    CCustomers customers;
    // 山 is 8E 52 and 屍 8E 72: the second bytes must not fold into one key.
    for (const char* name : {"あ", "屍", "Ａ", "山", "ｱ"})
        customers.ElementAt(customers.FindOrAdd(name)).m_strName = name;
    std::vector<std::string> names;
    for (int i = 0; i < customers.GetCount(); ++i)
        names.push_back(customers.GetAt(i).m_strName);
    // Code page 932 order: Ａ 8260, あ 82A0, 山 8E52, 屍 8E72, ｱ B1.
    EXPECT_EQ(names, (std::vector<std::string>{"Ａ", "あ", "山", "屍", "ｱ"}));
}

TEST(CTriggersTm, EqualTimesGoBeforeTheFirstEqualMet)
{
    CTriggersTm sorted;
    for (int no : {1, 2, 3}) {
        CTriggerTm trigger;
        trigger.m_nNo = no;
        trigger.m_tmOccur = At(10, 0);
        // Each trigger goes in front of those with the same time: 1, then 2 1, then 3 2 1.
        // Triggers of one time therefore come out in reverse order of adding.
        sorted.Add(trigger);
    }
    CTriggerTm earlier;
    earlier.m_nNo = 4;
    earlier.m_tmOccur = At(9, 0);
    sorted.Add(earlier);
    std::vector<int> order;
    for (const CTriggerTm& trigger : sorted)
        order.push_back(trigger.m_nNo);
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1}));
}
