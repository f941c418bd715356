#pragma once
#include "graphs/CTimeGraph.h"
#include "model/CIntervalPyramid.h"

#include <QColor>

#include <vector>

// The data passes of the interval graph for one channel: the line through the
// present values, the dots on them, the minimum and the maximum marks.
//
// Where the window holds no more rows than the plot has device columns every
// row is drawn as it is. Where it holds more, each device column draws what
// its rows cover: the envelope of their values (from the pyramid) as one
// vertical segment joined to its neighbours, and the dots and marks of the
// column as one band between its extremes. A paint then costs what the
// plot's width costs, whatever the number of rows.
class CIntervalPlot {
public:
    enum class Path { Auto, Exact, Columns };

    // The rows in the window of graph (which has just computed its scales).
    CIntervalPlot(CxDC& dc, const CTimeGraph& graph, const CIntervals& rows, const CIntervalPyramid& pyramid,
                  Path path = Path::Auto);

    bool ByColumns() const { return m_bColumns; }
    void DrawChannel(int ch, const QColor& line, const QColor& mark, bool minMarks, bool maxMarks);

private:
    // Rows [first, last) whose points fall on one device column, drawn at x.
    struct Column {
        int x;
        int first;
        int last;
    };
    enum Field { kPresent = 0, kMinimum = 1, kMaximum = 2 };

    void FindRows();
    void BuildColumns();
    int XOfRow(int row) const;
    int DeviceColumn(int x) const;
    static double FieldValue(const CInterval& row, int ch, int field);

    void ExactLine(int ch, const QColor& colour);
    void ExactDots(int ch, const QColor& colour);
    void ExactMarks(int ch, const QColor& colour, int field);
    void ColumnLine(int ch, const QColor& colour);
    // Bands of marks half `half` units wide around each column's extremes.
    void ColumnBands(int ch, const QColor& colour, int field, int half);

    CxDC& m_dc;
    const CTimeGraph& m_graph;
    const CIntervals& m_rows;
    const CIntervalPyramid& m_pyramid;
    int m_nFirst = 0;
    int m_nLast = 0;
    bool m_bColumns = false;
    std::vector<Column> m_columns;
};
