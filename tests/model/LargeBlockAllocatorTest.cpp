/*
 * Checks that blocks from LargeBlocks and containers built on TLargeBlockAllocator behave alike on
 * both sides of the size at which blocks become mapped. The row tests write values derived from
 * the row index with FillRows and read them back with ExpectRows, so a row lost or mixed up by
 * growing, copying or moving shows at its index.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CInterval.h"
#include "model/TLargeBlockAllocator.h"

namespace {

// Enough rows that the storage crosses into mapped blocks while growing.
constexpr int kManyRows = 3 * static_cast<int>(LargeBlocks::kLargeBlockBytes / sizeof(CInterval));

CTimeEx RowTime(int i)
{
    // Times rise by 900 seconds a row, so each row has its own key and row i ends up at position
    // i.
    return CTimeEx::FromUnixSeconds(1408233600 + int64_t{900} * i);
}

void FillRows(CIntervals& rows, int count)
{
    for (int i = 0; i < count; ++i) {
        // The reference is taken afresh for each row, because the next FindOrAdd may move the
        // storage.
        CInterval& row = rows.ElementAt(rows.FindOrAdd(RowTime(i)));
        row.m_dCur[i % 8] = i;
        row.m_dMax[7] = -i;
    }
}

void ExpectRows(const CIntervals& rows, int count)
{
    // A wrong count ends this helper before GetAt can run past the last row.
    ASSERT_EQ(rows.GetCount(), count);
    for (int i = 0; i < count; ++i) {
        const CInterval& row = rows.GetAt(i);
        ASSERT_EQ(row.m_tm, RowTime(i)) << i;
        ASSERT_EQ(row.m_dCur[i % 8], i) << i;
        ASSERT_EQ(row.m_dMax[7], -i) << i;
    }
}

class SlotIntervals : public CIntervals {
public:
    int FreeCount() const { return m_free.GetSize(); }
};

} // namespace

TEST(LargeBlocks, BlocksOfEverySizeAreWritableAndAligned)
{
    for (const std::size_t bytes : {std::size_t(1), std::size_t(4096), LargeBlocks::kLargeBlockBytes - 1,
                                    LargeBlocks::kLargeBlockBytes, std::size_t(5) << 20}) {
        for (const std::size_t alignment : {alignof(double), std::size_t(64)}) {
            void* block = LargeBlocks::Allocate(bytes, alignment);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << bytes;
            std::memset(block, 0xA5, bytes);
            EXPECT_EQ(static_cast<unsigned char*>(block)[bytes - 1], 0xA5);
            LargeBlocks::Free(block, bytes, alignment);
        }
    }
}

TEST(LargeBlocks, OnlyLargeBlocksAreMapped)
{
    EXPECT_FALSE(LargeBlocks::IsMapped(LargeBlocks::kLargeBlockBytes - 1));
#if defined(__unix__) || defined(__APPLE__)
    EXPECT_TRUE(LargeBlocks::IsMapped(LargeBlocks::kLargeBlockBytes));
#endif
}

TEST(TLargeBlockAllocator, FreshMappedElementsAreValueInitialised)
{
    // Nothing is assigned to the elements, so the values checked come from construction alone.
    std::vector<CInterval, TLargeBlockAllocator<CInterval>> rows(kManyRows);
    for (const CInterval& row : rows) {
        ASSERT_FALSE(row.m_tm.IsValid());
        ASSERT_EQ(row.m_dCur[0], 0.0);
        ASSERT_EQ(row.m_dMax[7], 0.0);
    }
}

TEST(TLargeBlockAllocator, GrowingPastTheMappedSizeKeepsEveryRow)
{
    CIntervals rows;
    FillRows(rows, kManyRows);
    ExpectRows(rows, kManyRows);
}

TEST(TLargeBlockAllocator, CopiesAndMovesOfLargeArraysHoldTheSameRows)
{
    CIntervals rows;
    // Reserves about one and a half large blocks, which the fill then outgrows.
    rows.Reserve(kManyRows / 2);
    FillRows(rows, kManyRows);
    const CIntervals copy = rows;
    ExpectRows(copy, kManyRows);
    CIntervals moved = std::move(rows);
    ExpectRows(moved, kManyRows);
    moved = copy;
    ExpectRows(moved, kManyRows);
}

TEST(TLargeBlockAllocator, FreedSlotsOfALargeArrayAreReusedFresh)
{
    SlotIntervals rows;
    FillRows(rows, kManyRows);
    // The slot is noted before the removal, since position 10 belongs to the next row afterwards.
    const int freedSlot = rows.SlotAt(10);
    rows.RemoveAt(10);
    EXPECT_EQ(rows.FreeCount(), 1);
    const int pos = rows.FindOrAdd(RowTime(10));
    EXPECT_EQ(rows.SlotAt(pos), freedSlot);
    EXPECT_EQ(rows.GetAt(pos).m_dCur[10 % 8], 0.0) << "a reused slot holds a fresh element";
    EXPECT_EQ(rows.FreeCount(), 0);
    EXPECT_EQ(rows.GetCount(), kManyRows);
}
