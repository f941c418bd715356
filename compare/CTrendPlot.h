#pragma once
#include <QColor>

#include <cstddef>
#include <optional>
#include <vector>

#include "support/CxRect.h"

class CStoreData;
class CTimeGraph;
class CTrendData;
class CxDC;

// What the trend draws on the calendar of a time graph whose scales are
// worked out: per chosen channel a band from each day's lowest value to its
// highest and the days' means as a line, in the channel's line colour; and
// a bar along a strip for each recording from its first row to its last.
class CTrendPlot {
public:
    // The height of a recording's bar (0.1 mm).
    static constexpr int kBarHeight = 30;

    // store: the line colours.
    CTrendPlot(CxDC& dc, const CTimeGraph& graph, const CTrendData& data, const CStoreData& store);

    // Bands of every chosen channel first, then every mean line over them.
    void DrawDays(const std::vector<int>& channels);
    // The bars along the strip's bottom, each labelled above with its start
    // date where the room up to the next recording holds it; where each bar
    // lies, in recording order (none for a recording without rows).
    std::vector<std::optional<CxRect>> DrawSpans(const CxRect& strip);

    // A line colour mixed with white: the band under its line.
    static QColor BandColour(const QColor& line);

private:
    QColor LineColour(int ch) const;
    void DrawBands(int ch, std::size_t begin, std::size_t end);
    void DrawMeanLine(int ch, std::size_t begin, std::size_t end);

    CxDC& m_dc;
    const CTimeGraph& m_graph;
    const CTrendData& m_data;
    const CStoreData& m_store;
};
