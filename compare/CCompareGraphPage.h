#pragma once
#include "print/IPageSource.h"

class CCompareGraph;
class CKVZViewDoc;

// The comparison graph as one printed page, as the screen shows it (the same
// window of time): inside the store's print margins the date and page line,
// the header block (title, places, axis, the recordings' legend and the
// channels' line styles) and the graph, in the printed graphs' fonts.
class CCompareGraphPage : public IPageSource {
public:
    static constexpr const char* kNothingToPrint = "印刷する測定がありません。";
    static constexpr const char* kNoRoom = "余白が用紙に対して大きすぎるため、グラフを印刷できません。";

    CCompareGraphPage(const CKVZViewDoc& doc, CCompareGraph& graph);

    bool PreparePages(const CxRect& printable, std::string* error) override;
    int PageCount() const override { return m_nPages; }
    void DrawPage(CxDC& dc, const CxRect& printable, int page) override;

private:
    const CKVZViewDoc& m_doc;
    CCompareGraph& m_graph;
    int m_nPages = 0;
};
