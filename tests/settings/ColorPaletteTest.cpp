/*
 * Checks how the palette ranks its cells by use, rank 1 being the latest, and which cell a new
 * colour takes over. Choosing a cell gives it rank 1 and moves up the cells that were more recent;
 * a colour not yet in the palette first replaces the cell with the highest rank.
 */
#include "settings/CColorPalette.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRed = 5114 - 5101;

TEST(ColorPalette, ChoosingRedMovesTheMoreRecentCellsUpByOne)
{
    CColorPalette palette;
    const CColorPalette before;
    ASSERT_EQ(before.RankAt(kRed), 14);
    palette.Choose(kRed);
    EXPECT_EQ(palette.RankAt(kRed), 1);
    for (int cell = 0; cell < CColorPalette::kCells; ++cell) {
        if (cell == kRed)
            continue;
        // Red had rank 14, so ranks 1 to 13 become 2 to 14 while 15 and above stay, which keeps
        // each rank in use once.
        const int expected = before.RankAt(cell) < 14 ? before.RankAt(cell) + 1 : before.RankAt(cell);
        EXPECT_EQ(palette.RankAt(cell), expected) << "cell " << cell;
    }
}

TEST(ColorPalette, NewColoursReplaceTheCellUsedLongestAgo)
{
    CColorPalette palette;
    const int first = palette.ChooseOther(QColor(1, 2, 3));
    EXPECT_EQ(first, 5111 - 5101);
    EXPECT_EQ(palette.ColorAt(first), QColor(1, 2, 3));
    EXPECT_EQ(palette.RankAt(first), 1);

    const int second = palette.ChooseOther(QColor(4, 5, 6));
    EXPECT_EQ(second, 5110 - 5101) << "rank 19 became 20 after the first choice";
    EXPECT_EQ(palette.ColorAt(second), QColor(4, 5, 6));
    // The second colour must not overwrite the first, which by now has rank 2.
    EXPECT_EQ(palette.ColorAt(first), QColor(1, 2, 3));
}

TEST(ColorPalette, AColourAlreadyThereIsChosenWithoutChange)
{
    CColorPalette palette;
    const int cell = palette.ChooseOther(QColor(255, 0, 0));
    EXPECT_EQ(cell, kRed);
    EXPECT_EQ(palette.RankAt(kRed), 1);
    const CColorPalette fresh;
    for (int i = 0; i < CColorPalette::kCells; ++i)
        EXPECT_EQ(palette.ColorAt(i), fresh.ColorAt(i));
}

TEST(ColorPalette, RanksStayAPermutation)
{
    CColorPalette palette;
    for (int step = 0; step < 50; ++step)
        palette.ChooseOther(QColor(step, 7 * step % 256, 11));
    std::vector<int> ranks;
    for (int i = 0; i < CColorPalette::kCells; ++i)
        ranks.push_back(palette.RankAt(i));
    std::sort(ranks.begin(), ranks.end());
    for (int i = 0; i < CColorPalette::kCells; ++i)
        EXPECT_EQ(ranks[i], i + 1);
}

}
