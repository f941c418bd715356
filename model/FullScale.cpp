/*
 * A linear scan with inclusive bounds picks the scale: 100 gives index 1, 101 gives index 2.
 */
#include "model/FullScale.h"

namespace FullScale {

int Of(int index)
{
    return index >= 0 && index < kCount ? kScales[index] : kScales[0];
}

int IndexFor(double largestValue)
{
    for (int i = 0; i < kCount - 1; ++i) {
        if (largestValue <= kScales[i])
            return i;
    }
    return kCount - 1;
}

} // namespace FullScale
