#pragma once
#include "graphs/CGraphPane.h"

// The interval graph: for each shown channel a line through the present
// values with dots on them, and optional minimum and maximum marks.
class CViewIntvalGraph : public CGraphPane {
    Q_OBJECT
public:
    explicit CViewIntvalGraph(CKVZViewDoc& doc, QWidget* parent = nullptr);

    int m_nChOffset = 0;  // printed sheet pages: the first channel column

protected:
    void LoadTimeRange() override;
    void DrawHeader() override;
    void DrawData() override;
    QString Readout(double seconds, double secondsPerPixel) const override;
    void OnShowMeasure() override;

private:
    // Rows [first, last) the passes walk: from the row at or just before
    // the window's start to the first row after its end.
    void VisibleRows(int& first, int& last) const;
    void DrawLine(int ch, int first, int last);
    void DrawDots(int ch, int first, int last);
    void DrawMarks(int ch, int first, int last, bool minimum);
    void DrawColourLegend();
    void DrawMarkerLegend();
};
