#pragma once
#include <vector>

#include "support/CxRect.h"

class CStoreData;
class CTrendData;
class CxDC;

// Everything the trend draws above its plot: the header block of the
// printed graphs (title, the place with its first and last day and its
// number of recordings, the channel names), then the legend.
class CTrendHeader {
public:
    static constexpr const char* kTitle = "推移";
    // The legend's last words: what the band and the line are.
    static constexpr const char* kLegendNote = "帯：日ごとの最小〜最大　線：日ごとの平均（mA）";
    // The legend's row height (0.1 mm).
    static constexpr int kLegendHeight = 50;

    // store: the line colours.
    CTrendHeader(const CTrendData& data, const std::vector<int>& channels, const CStoreData& store);

    // Into area (its left and right edges; from its top down); returns the
    // bottom of what it drew. legend: where the legend may go across.
    int Draw(CxDC& dc, const CxRect& area, int legendLeft, int legendRight, bool paper) const;

private:
    int DrawLegend(CxDC& dc, const CxRect& row, bool paper) const;

    const CTrendData& m_data;
    const std::vector<int>& m_channels;
    const CStoreData& m_store;
};
