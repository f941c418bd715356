#pragma once
#include "support/CxRect.h"

class CStoreData;

// The rectangle every page is drawn in: the printable area less the store's
// print margins, and 0.5 mm more on the right and at the bottom.
CxRect PrintRectWithin(const CxRect& printable, const CStoreData& margins);
