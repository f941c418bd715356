#pragma once
#include <optional>
#include <string>
#include <vector>

#include "model/CMeasure.h"
#include "model/CTimeEx.h"

// The outputs of a print job (bits of m_nPrintTargets).
namespace PrintTarget {
enum : unsigned { IntervalGraph = 1, IntervalSheet = 2, TriggerGraph = 4, TriggerSheet = 8, All = 15 };
}

// What one print job is asked for: outputs, time range, page geometry.
struct CPrintRequest {
    unsigned targets = PrintTarget::All;
    CTimeEx from = CTimeEx::Invalid();
    CTimeEx to = CTimeEx::Invalid();
    int pageHeight = 0;  // printable height, 0.1 mm
    int marginTop = 0;
    int marginBottom = 0;
    int lineHeight = 50;
};

enum class CPageKind { IntervalGraph, IntervalSheet, TriggerGraph, TriggerSheet };

// One page of a job and exactly what it holds, so that any page can be drawn
// alone (a preview, a printer page range). Interval sheet pages hold interval
// rows [rowBegin, rowEnd) and outage-list lines [lineBegin, lineEnd) (line 0
// the title, 1 the column header, k >= 2 outage row k - 2); trigger sheet
// pages hold the groups of [rowBegin, rowEnd) that lie in the range.
struct CPrintPage {
    CPageKind kind = CPageKind::IntervalGraph;
    int sectionPage = 1;  // 1-based within its section
    int chOffset = 0;     // interval sheet: 0 groups 1-4, 4 groups 5-8
    int rowBegin = 0;
    int rowEnd = 0;
    int lineBegin = 0;
    int lineEnd = 0;
    friend bool operator==(const CPrintPage&, const CPrintPage&) = default;
};

// The pages of one print job. Each section's page count comes from the same
// page loop its pages are drawn with (rows, then outage lines; trigger groups
// never split), so the count and the pages always agree and nothing is cut.
class CPrintPlan {
public:
    // Rows per page for a page height and margins (may be below 1).
    static int RowsPerPage(const CPrintRequest& request);
    // The message when a page cannot hold a single row.
    static const char* const kNoRowFits;

    // The plan, or nullopt (message in *error) when not one row fits a page.
    static std::optional<CPrintPlan> Build(const CMeasure& measure, const CPrintRequest& request,
                                           std::string* error);

    // A trigger group belongs to the range when it occurred at or before its
    // end and recovered at or after its start (or never).
    static bool GroupInRange(const CTriggerGrp& group, const CTimeEx& from, const CTimeEx& to);

    int RowsPerPage() const { return m_nRowsPerPage; }
    int PagesIntvA() const { return m_nPagesIntvA; }
    int PagesIntvB() const { return m_nPagesIntvB; }
    int PagesTrig() const { return m_nPagesTrig; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // Page p, 1-based.
    const CPrintPage& Page(int p) const { return m_pages.at(static_cast<size_t>(p - 1)); }
    const std::vector<CPrintPage>& Pages() const { return m_pages; }

private:
    void AddIntervalSection(const CMeasure& measure, const CPrintRequest& request, int chOffset, int& pages);
    void AddTriggerSheet(const CMeasure& measure, const CPrintRequest& request);

    int m_nRowsPerPage = 0;
    int m_nPagesIntvA = 0;
    int m_nPagesIntvB = 0;
    int m_nPagesTrig = 0;
    std::vector<CPrintPage> m_pages;
};

// Interval rows of the range: first at or after from, last at or before to
// (last < first when none).
struct CRowSpan {
    int first = 0;
    int last = -1;
};
CRowSpan IntervalRowsInRange(const CIntervals& intervals, const CTimeEx& from, const CTimeEx& to);

// The outage list follows the rows of section B, and of section A as well
// when there is no fifth enabled channel (then B repeats it).
bool SectionHasOutageList(const CMeasure& measure, int chOffset);
