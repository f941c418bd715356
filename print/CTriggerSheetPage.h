#pragma once
#include <optional>
#include <string>
#include <utility>

#include "print/CPrintPlan.h"
#include "support/CxDC.h"

class CKVZViewDoc;

// Column edges of the printed trigger table: 検出時間, 検出OFF時間, the line
// label, then eight channel columns.
struct CTriggerColumns {
    explicit CTriggerColumns(const CxRect& print);
    // Column 0 検出時間, 1 検出OFF時間, 2 label, 3 + n the n-th channel column.
    int Left(int column) const;
    int Right(int column) const { return column == 10 ? right : Left(column + 1); }

    int left;
    int right;
    int timeWidth;
    int labelWidth;
    int channelWidth;
};

// One printed page of the trigger sheet, always in the standard grouping:
// the header block with the channel settings, then whole groups of two
// lines (three when merged).
class CTriggerSheetPage {
public:
    explicit CTriggerSheetPage(const CKVZViewDoc& doc);

    void Draw(CxDC& dc, const CxRect& print, const CPrintPage& page) const;

    // "<CH%d> [...]" settings line of channels first .. first + 3.
    std::string SettingLine(int first) const;

private:
    struct CGroupFonts {
        CxLogFont value;
        CxLogFont label;
        CxLogFont time;
    };
    CGroupFonts GroupFonts(CxDC& dc, const CTriggerColumns& columns) const;
    int DrawHeaderBlock(CxDC& dc, const CxRect& print) const;
    int DrawTableHeader(CxDC& dc, const CTriggerColumns& columns, int top) const;
    // Returns the y below the group.
    int DrawGroup(CxDC& dc, const CTriggerColumns& columns, int top, const CTriggerGrp& group,
                  const CGroupFonts& fonts) const;
    void DrawGridLines(CxDC& dc, const CTriggerColumns& columns, int tableTop, int bottom) const;

    const CKVZViewDoc& m_doc;
    int m_nLineHeight;
    // Every page of a job has the same rectangle: the fitting is done once.
    mutable std::optional<std::pair<int, CGroupFonts>> m_fonts;
};
