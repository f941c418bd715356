#pragma once
#include "graphs/CTimeGraph.h"
#include "model/CIntervalPyramid.h"

#include <QColor>

#include <limits>
#include <span>
#include <vector>

// The data passes of the interval graph for one channel: the line through the
// present values, the dots on them, the minimum and the maximum marks.
//
// Where the window holds no more rows than the plot has device columns every
// row is drawn as it is. Where it holds more, each device column draws what
// its rows cover: the envelope of their values (from the pyramid) as one
// vertical segment joined to its neighbours; the dots and marks of a column
// overlap into a band between its extremes, so each pass fills, per device
// column, the span the marks of the nearby columns reach (their extremes
// widened by the mark's shape). A paint then costs what the plot's width
// costs, whatever the number of rows.
class CIntervalPlot {
public:
    enum class Path { Auto, Exact, Columns };
    // Where the present-value lines go: each channel's line under its own
    // marks and over the earlier channels' (PerChannel), or every line over
    // every channel's marks (LinesLast). Auto: PerChannel where every row has
    // its own column, LinesLast where rows share columns.
    enum class Order { Auto, PerChannel, LinesLast };
    struct Channel {
        int ch;
        QColor line;
        QColor mark;
        bool minMarks;
        bool maxMarks;
        // The line's pen where every row is drawn as it is.
        CxPenStyle style = CxPenStyle::Solid;
        // Whether rows drawn as they are get a dot on their present value.
        bool dots = true;
        // The dots, and where rows share columns the band of present values;
        // not valid: the line's colour.
        QColor band = QColor();
    };

    // The rows in the window of graph (which has just computed its scales).
    // offsetSec: seconds added to every row's time to place it on the axis
    // (rows of several recordings on one axis).
    CIntervalPlot(CxDC& dc, const CTimeGraph& graph, const CIntervals& rows, const CIntervalPyramid& pyramid,
                  Path path = Path::Auto, int64_t offsetSec = 0);

    bool ByColumns() const { return m_bColumns; }
    // Outage and recovery rows carry no values to plot.
    static bool IsValueRow(const CInterval& row) { return row.m_nKind == CInterval::kindValues; }
    // The value row nearest to `seconds` on the time axis (after the graph
    // epoch), the earlier one on a tie; -1 when none lies within reach seconds.
    static int NearestValueRow(const CIntervals& rows, double seconds,
                               double reach = std::numeric_limits<double>::infinity());
    // Lines, dots, minimum and maximum marks of the channels, later channels
    // over earlier ones.
    void Draw(std::span<const Channel> channels, Order order = Order::Auto);
    // Draw with every line last, in two halves, so that the lines of several
    // plots can lie over all of their marks: first every plot's marks (dots,
    // bands, minimum and maximum marks), then every plot's lines.
    void DrawMarks(std::span<const Channel> channels);
    void DrawLines(std::span<const Channel> channels);

private:
    // Rows [first, last) whose points fall on one device column, drawn at
    // x (the first row's), the last row's at xEnd.
    struct Column {
        int x;
        int xEnd;
        int first;
        int last;
    };
    // Logical x range [left, right) drawn as one device column (one unit on
    // devices finer than the unit).
    struct Slot {
        int left;
        int right;
    };
    // How far a mark reaches above and below its value at a horizontal
    // distance dx from its centre (logical units; reach: the largest |dx|).
    struct MarkShape {
        double reach;
        bool round;        // a disc; otherwise a triangle with its apex up
        double Up(double dx) const;
        double Down(double dx) const;
    };
    enum Field { kPresent = 0, kMinimum = 1, kMaximum = 2 };
    // A slot's fill from logical y lo up to hi.
    struct Band {
        int slot;
        int lo;
        int hi;
    };
    // One pass of bands in one colour, and what of it stays visible.
    struct BandPass {
        QColor colour;
        std::vector<Band> bands;
        std::vector<Band> visible;
    };

    void FindRows();
    void BuildColumns();
    void BuildSlots();
    double PenHalf(int width) const;
    int64_t SecondsOfRow(const CInterval& row) const;
    int XOfRow(int row) const;
    static QColor BandColour(const Channel& c) { return c.band.isValid() ? c.band : c.line; }
    int DeviceColumn(int x) const;
    static double FieldValue(const CInterval& row, int ch, int field);

    Order OrderFor(Order order) const;
    void ExactMarkPasses(const Channel& c);
    void DrawColumns(std::span<const Channel> channels);
    std::vector<BandPass> ColumnPasses(std::span<const Channel> channels, std::vector<std::size_t>& lineBefore);
    void HideCoveredBands(std::vector<BandPass>& passes) const;
    void FillBands(const QColor& colour, const std::vector<Band>& bands);
    void ExactLine(const Channel& c);
    void ExactDots(int ch, const QColor& colour);
    void ExactMarks(int ch, const QColor& colour, int field);
    const std::vector<CxPoint>& MarkCentres(int ch, int field);
    // The envelope of one field over each column's rows.
    const std::vector<CEnvelope>& Envelopes(int ch, int field);
    void ColumnLine(int ch, const QColor& colour, const std::vector<CEnvelope>& present);
    std::vector<Band> ColumnBands(const std::vector<CEnvelope>& envelopes, const MarkShape& shape) const;

    CxDC& m_dc;
    const CTimeGraph& m_graph;
    const CIntervals& m_rows;
    const CIntervalPyramid& m_pyramid;
    int64_t m_nOffsetSec = 0;
    int m_nFirst = 0;
    int m_nLast = 0;
    bool m_bColumns = false;
    std::vector<Column> m_columns;
    std::vector<Slot> m_slots;
    std::vector<CEnvelope> m_envelopes;
    std::vector<CxPoint> m_centres;
    std::vector<CxRect> m_fills;
};
