#include "print/CPrintPlan.h"

#include <algorithm>

const char* const CPrintPlan::kNoRowFits = "余白が用紙に対して大きすぎるため、1ページに1行も印刷できません。";

namespace {

// Rows and header lines of a sheet page sit below a header block of 11 lines.
constexpr int kHeaderLines = 11;
// Title and column header of the outage list.
constexpr int kOutageListHeadLines = 2;

CPrintPage GraphPage(CPageKind kind)
{
    CPrintPage page;
    page.kind = kind;
    return page;
}

} // namespace

CRowSpan IntervalRowsInRange(const CIntervals& intervals, const CTimeEx& from, const CTimeEx& to)
{
    int found = 0;
    const int first = intervals.Find(from);
    const int end = intervals.Find(to, &found);
    return {first, found ? end : end - 1};
}

bool SectionHasOutageList(const CMeasure& measure, int chOffset)
{
    return chOffset == 4 || measure.GetUsedChannel(4) < 0;
}

bool CPrintPlan::GroupInRange(const CTriggerGrp& group, const CTimeEx& from, const CTimeEx& to)
{
    return group.m_tmOccur <= to && (!group.m_tmRecover.IsValid() || from <= group.m_tmRecover);
}

int CPrintPlan::RowsPerPage(const CPrintRequest& request)
{
    if (request.lineHeight <= 0)
        return 0;
    return (request.pageHeight - request.marginTop - request.marginBottom) / request.lineHeight - kHeaderLines;
}

std::optional<CPrintPlan> CPrintPlan::Build(const CMeasure& measure, const CPrintRequest& request,
                                            std::string* error)
{
    CPrintPlan plan;
    plan.m_nRowsPerPage = RowsPerPage(request);
    if (plan.m_nRowsPerPage < 1) {
        if (error)
            *error = kNoRowFits;
        return std::nullopt;
    }
    if (request.targets & PrintTarget::IntervalGraph)
        plan.m_pages.push_back(GraphPage(CPageKind::IntervalGraph));
    if (request.targets & PrintTarget::IntervalSheet) {
        plan.AddIntervalSection(measure, request, 0, plan.m_nPagesIntvA);
        plan.AddIntervalSection(measure, request, 4, plan.m_nPagesIntvB);
    }
    if (request.targets & PrintTarget::TriggerGraph)
        plan.m_pages.push_back(GraphPage(CPageKind::TriggerGraph));
    if (request.targets & PrintTarget::TriggerSheet)
        plan.AddTriggerSheet(measure, request);
    return plan;
}

// Rows first, then the outage lines on what is left of each page; a section
// with nothing to print still has one page (header block, empty table).
void CPrintPlan::AddIntervalSection(const CMeasure& measure, const CPrintRequest& request, int chOffset,
                                    int& pages)
{
    const CRowSpan span = IntervalRowsInRange(measure.m_intervals, request.from, request.to);
    const int rows = std::max(0, span.last - span.first + 1);
    const int outageLines =
        SectionHasOutageList(measure, chOffset) ? kOutageListHeadLines + measure.m_outages.GetSize() : 0;
    const int lines = rows + outageLines;
    const int n = m_nRowsPerPage;
    pages = 0;
    for (int start = 0; start == 0 || start < lines; start += n) {
        const int stop = std::min(lines, start + n);
        CPrintPage page;
        page.kind = CPageKind::IntervalSheet;
        page.sectionPage = ++pages;
        page.chOffset = chOffset;
        page.rowBegin = span.first + std::min(start, rows);
        page.rowEnd = span.first + std::min(stop, rows);
        page.lineBegin = std::max(0, start - rows);
        page.lineEnd = std::max(0, stop - rows);
        m_pages.push_back(page);
    }
}

// Groups FindFirstFrom(from) .. FindLastTo(to) that lie in the range, each
// whole on one page: a group starts on a page while fewer than N lines are
// used, so a page may end up to two lines beyond N.
void CPrintPlan::AddTriggerSheet(const CMeasure& measure, const CPrintRequest& request)
{
    const CTriggerGrps& groups = measure.m_grpStd;
    int first = groups.FindFirstFrom(request.from);
    int last = groups.FindLastTo(request.to);
    if (first < 0 || last < 0)
        first = last = 0;
    const int end = groups.GetSize() == 0 ? 0 : last + 1;
    const auto inRange = [&](int g) { return GroupInRange(groups.GetAt(g), request.from, request.to); };
    const auto nextInRange = [&](int g) {
        while (g < end && !inRange(g))
            ++g;
        return g;
    };
    m_nPagesTrig = 0;
    int g = nextInRange(first);
    do {
        CPrintPage page;
        page.kind = CPageKind::TriggerSheet;
        page.sectionPage = ++m_nPagesTrig;
        page.rowBegin = g;
        for (int lines = 0; g < end && lines < m_nRowsPerPage; g = nextInRange(g + 1))
            lines += groups.GetAt(g).LineCount();
        page.rowEnd = g;
        m_pages.push_back(page);
    } while (g < end);
}
