#pragma once
#include "graphs/CGraphPane.h"
#include "graphs/CIntervalPlot.h"
#include "model/CIntervalPyramid.h"

// The interval graph: for each shown channel a line through the present
// values with dots on them, and optional minimum and maximum marks.
class CViewIntvalGraph : public CGraphPane {
    Q_OBJECT
public:
    explicit CViewIntvalGraph(CKVZViewDoc& doc, QWidget* parent = nullptr);

    // How the data passes draw (tests compare the per-column path with the
    // row-by-row one in the same order); Auto picks by rows per device column.
    void SetPlotPath(CIntervalPlot::Path path, CIntervalPlot::Order order = CIntervalPlot::Order::Auto)
    {
        m_plotPath = path;
        m_plotOrder = order;
    }
    const CIntervalPyramid& Pyramid() const { return m_pyramid; }

protected:
    void LoadTimeRange() override;
    void DrawHeader() override;
    void DrawData() override;
    QString Readout(double seconds, double secondsPerPixel) const override;
    void OnShowMeasure() override;

private:
    // The colour legend keeps its 160-unit step while it ends short of the
    // marker legend. With more shown channels than the header is wide for
    // (all eight on A4 portrait) the whole legend, step, boxes, label offset
    // and font, shrinks around its left end so that it ends kLegendGap
    // before "最小" instead of running into it.
    void DrawColourLegend();
    void DrawMarkerLegend();
    // 1, or the factor that makes a legend of shown channels fit.
    double ColourLegendScale(int shown) const;
    static constexpr int kMarkerLegendWidth = 350;  // from "最小" to the plot's right edge
    static constexpr int kLegendGap = 50;
    // The pyramid follows the shown rows: built at hint 101, and again if
    // the rows were replaced without one.
    const CIntervalPyramid& CurrentPyramid();

    CIntervalPyramid m_pyramid;
    int m_nPyramidRows = 0;
    CTimeEx m_tmPyramidFirst;
    CTimeEx m_tmPyramidLast;
    CIntervalPlot::Path m_plotPath = CIntervalPlot::Path::Auto;
    CIntervalPlot::Order m_plotOrder = CIntervalPlot::Order::Auto;
};
