#pragma once
#include <optional>
#include <string>
#include <utility>

#include "model/SheetTexts.h"
#include "print/CPrintPlan.h"
#include "support/CxDC.h"

class CKVZViewDoc;

// Column edges of the printed interval table for a print rectangle: the date
// column, then four channel groups of three sub-columns (現在, 最小, 最大).
struct CIntvalColumns {
    explicit CIntvalColumns(const CxRect& print);
    int GroupLeft(int group) const { return dateRight + group * groupWidth; }
    int GroupRight(int group) const { return group == 3 ? right : GroupLeft(group + 1); }
    int SubLeft(int group, int sub) const { return GroupLeft(group) + sub * subWidth; }
    int SubRight(int group, int sub) const { return sub == 2 ? GroupRight(group) : SubLeft(group, sub + 1); }
    // Cells of the outage list: date, status, then eight channels.
    int OutageCellLeft(int cell) const { return cell == 0 ? left : dateRight + (cell - 1) * outageWidth; }
    int OutageCellRight(int cell) const { return cell == 0 ? dateRight : OutageCellLeft(cell + 1); }

    int left;
    int right;
    int dateRight;
    int groupWidth;
    int subWidth;
    int outageWidth;
};

// One printed page of the interval sheet: the header block (with the maximum
// of each channel over the print range), the table of one section's channel
// groups and, on its last lines, the outage list. The print-range maximum is
// found once for the whole job.
class CIntvalSheetPage {
public:
    explicit CIntvalSheetPage(const CKVZViewDoc& doc);

    void Draw(CxDC& dc, const CxRect& print, const CPrintPage& page) const;

    // The maximum of each channel over the value rows of the print range.
    const RunningMax& Maximum() const { return m_max; }

private:
    struct CRowFonts {
        CxLogFont value;
        CxLogFont date;
    };
    CRowFonts RowFonts(CxDC& dc, const CIntvalColumns& columns) const;
    int DrawHeaderBlock(CxDC& dc, const CxRect& print) const;
    int DrawTableHeader(CxDC& dc, const CIntvalColumns& columns, int top, int chOffset) const;
    void DrawRow(CxDC& dc, const CIntvalColumns& columns, int top, int row, int chOffset,
                 const CRowFonts& fonts) const;
    void DrawOutageLine(CxDC& dc, const CIntvalColumns& columns, int top, int line, const CRowFonts& fonts) const;
    void DrawGridLines(CxDC& dc, const CIntvalColumns& columns, int tableTop, int bottom) const;

    const CKVZViewDoc& m_doc;
    int m_nLineHeight;
    // Every page of a job has the same rectangle: the fitting is done once.
    mutable std::optional<std::pair<int, CRowFonts>> m_fonts;
    RunningMax m_max;
};
