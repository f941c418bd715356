/*
 * Keeps the colours and their order of use for the process. The ranks are a permutation of 1 to
 * 20, which Choose() preserves, so one cell is always the oldest and can be given to a new colour.
 */
#include "settings/CColorPalette.h"

CColorPalette::CColorPalette()
    : m_colors{QColor(0, 0, 0),       QColor(128, 0, 0),     QColor(0, 128, 0),     QColor(128, 128, 0),
               QColor(0, 0, 128),     QColor(128, 0, 128),   QColor(0, 128, 128),   QColor(192, 192, 192),
               QColor(192, 220, 192), QColor(166, 202, 240), QColor(255, 251, 240), QColor(160, 160, 164),
               QColor(128, 128, 128), QColor(255, 0, 0),     QColor(0, 255, 0),     QColor(255, 255, 0),
               QColor(0, 0, 255),     QColor(255, 0, 255),   QColor(0, 255, 255),   QColor(255, 255, 255)}
    , m_ranks{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2}
{
}

CColorPalette& CColorPalette::Shared()
{
    static CColorPalette palette;
    return palette;
}

// Only ranks below the cell's old one move up: choosing a cell of rank 5 turns 1 to 4 into 2 to 5.
// The cell must be 0 to 19; it is not checked.
void CColorPalette::Choose(int cell)
{
    const int chosenRank = m_ranks[cell];
    for (int& rank : m_ranks) {
        if (rank < chosenRank)
            ++rank;
    }
    m_ranks[cell] = 1;
}

int CColorPalette::ChooseOther(const QColor& color)
{
    // A colour already present is reused, so choosing it again costs no other cell.
    int cell = FindColor(color);
    if (cell < 0) {
        cell = OldestCell();
        m_colors[cell] = color;
    }
    Choose(cell);
    return cell;
}

int CColorPalette::FindColor(const QColor& color) const
{
    for (int i = 0; i < kCells; ++i) {
        // rgb() leaves out alpha, so colours differing only in opacity match.
        if (m_colors[i].rgb() == color.rgb())
            return i;
    }
    return -1;
}

int CColorPalette::OldestCell() const
{
    for (int i = 0; i < kCells; ++i) {
        if (m_ranks[i] == kCells)
            return i;
    }
    return kCells - 1;
}
