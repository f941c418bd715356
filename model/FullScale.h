#pragma once
#include <iterator>

// The full scales (mA) a graph's value axis knows, smallest first: the
// channel panes offer them, and the comparison and the trend pick theirs
// from them.
namespace FullScale {

inline constexpr int kScales[] = {50, 100, 200, 500, 1000, 2000, 2500};
inline constexpr int kCount = static_cast<int>(std::size(kScales));

// The full scale of a list index; an index outside the list counts as 50.
int Of(int index);
// The index of the smallest full scale that holds the value (the largest
// when none does).
int IndexFor(double largestValue);
// The smallest full scale that holds the value.
inline int For(double largestValue) { return Of(IndexFor(largestValue)); }

} // namespace FullScale
