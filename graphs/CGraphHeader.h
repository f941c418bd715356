#pragma once
#include "support/CxDrawTypes.h"
#include "support/CxRect.h"

class CKVZViewDoc;
class CxDC;

// The header above either graph's plot (L, T, R, B): the title, the
// measurement line, the settings line and the two channel-name lines, in the
// texts the printed pages share. The legends below them are each graph's own.
class CGraphHeader {
public:
    static void DrawLines(CxDC& dc, const CxRect& plot, const CKVZViewDoc& doc, const char* title);
    // The legends' font: 12.5 pt on paper, 10.5 pt on screen.
    static CxLogFont LegendFont(CxDC& dc, bool paper);
};
