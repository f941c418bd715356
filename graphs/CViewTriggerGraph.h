#pragma once
#include "graphs/CGraphPane.h"

// The trigger graph: every trigger a bar from its occurrence to its recovery
// at the height of its detected value, and one at its maximum.
class CViewTriggerGraph : public CGraphPane {
    Q_OBJECT
public:
    explicit CViewTriggerGraph(CKVZViewDoc& doc, QWidget* parent = nullptr);

protected:
    void LoadTimeRange() override;
    void DrawHeader() override;
    void DrawData() override;
    QString Readout(double seconds, double secondsPerPixel) const override;

private:
    // Left and right end of a trigger's bars: at least 10 units wide, inside
    // the plot; a trigger still on when the record ended reaches the right edge.
    void BarEnds(const CTrigger& trigger, int& x1, int& x2) const;
};
