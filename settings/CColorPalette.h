#pragma once
#include <QColor>
#include <array>

// The twenty colours offered by every colour button of the process, each
// with a recency rank from 1 (used last) to 20 (used longest ago). "Other..."
// puts a new colour into the cell used longest ago.
class CColorPalette {
public:
    static constexpr int kCells = 20;

    CColorPalette();

    // The one palette shared by all colour buttons; lives for the process.
    static CColorPalette& Shared();

    QColor ColorAt(int cell) const { return m_colors[cell]; }
    int RankAt(int cell) const { return m_ranks[cell]; }

    // Marks `cell` as used last.
    void Choose(int cell);
    // The cell holding `color`, or the cell used longest ago after `color`
    // has replaced its colour; the cell is then marked as used last.
    int ChooseOther(const QColor& color);

private:
    int FindColor(const QColor& color) const;
    int OldestCell() const;

    std::array<QColor, kCells> m_colors;
    std::array<int, kCells> m_ranks;
};
