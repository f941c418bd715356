#pragma once
#include "compare/CCompareSet.h"
#include "graphs/CGraphPane.h"
#include "graphs/CIntervalPlot.h"

#include <QColor>

#include <functional>
#include <string>
#include <vector>

// The comparison graph: the present values of the chosen channels of every
// chosen recording on one time axis, with the interval graph's window, bars,
// wheel, keys, hairline and readout. Each recording has its colour; where
// every row has its own device column each channel has its line style, where
// rows share columns each recording shows its envelope over a lighter band.
// A paint asks each recording's pyramid per device column, so it costs the
// plot's width, not the rows.
class CCompareGraph : public CGraphPane {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "測定の比較";

    explicit CCompareGraph(CKVZViewDoc& doc, QWidget* parent = nullptr);

    // The recordings and how they are aligned: the whole span anew.
    void SetCompareSet(const CCompareSet& set);
    // Other channels only: the window stays.
    void SetChannels(unsigned channels);
    const CCompareSet& CompareSet() const { return m_set; }

    // Colour of recording i (0 … 3), and the lighter one of its bands.
    static QColor MeasureColour(int i);
    static QColor BandColour(int i);
    // Line style of the k-th shown channel.
    static CxPenStyle ChannelStyle(int k);
    // "①" … "④".
    static const char* MeasureMark(int i);

    // How the data passes draw (Auto picks by rows per device column), and
    // per recording whether the last paint went per device column.
    void SetPlotPath(CIntervalPlot::Path path) { m_plotPath = path; }
    const std::vector<bool>& LastPaintByColumns() const { return m_lastByColumns; }

    void OnUpdate(IKVZView* sender, std::uint32_t hint, void* object) override;
    QString Readout(double seconds, double secondsPerPixel) const override;

protected:
    void LoadTimeRange() override;
    // Rows before the graph's epoch are placed at it: Notice says so.
    void OnShowMeasure() override;
    void DrawHeader() override;
    void DrawData() override;

private:
    // One entry of a legend row: its text and what draws its mark into a box.
    struct LegendEntry {
        std::string text;
        std::function<void(const CxRect& box)> drawMark;
    };
    void DrawMeasureLegend(int top);
    void DrawChannelLegend(int top);
    void DrawLegendRow(int top, const std::vector<LegendEntry>& entries, int markWidth, bool markFirst);
    void ApplyFullScale();

    CCompareSet m_set;
    CIntervalPlot::Path m_plotPath = CIntervalPlot::Path::Auto;
    std::vector<bool> m_lastByColumns;
};
