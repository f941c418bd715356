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

    int m_nChOffset = 0;  // printed sheet pages: the first channel column

    // How the data passes draw (tests compare the per-column path with the
    // row-by-row one); Auto picks by rows per device column.
    void SetPlotPath(CIntervalPlot::Path path) { m_plotPath = path; }
    const CIntervalPyramid& Pyramid() const { return m_pyramid; }

protected:
    void LoadTimeRange() override;
    void DrawHeader() override;
    void DrawData() override;
    QString Readout(double seconds, double secondsPerPixel) const override;
    void OnShowMeasure() override;

private:
    void DrawColourLegend();
    void DrawMarkerLegend();
    // The pyramid follows the shown rows: built at hint 101, and again if
    // the rows were replaced without one.
    const CIntervalPyramid& CurrentPyramid();

    CIntervalPyramid m_pyramid;
    int m_nPyramidRows = 0;
    CTimeEx m_tmPyramidFirst;
    CTimeEx m_tmPyramidLast;
    CIntervalPlot::Path m_plotPath = CIntervalPlot::Path::Auto;
};
