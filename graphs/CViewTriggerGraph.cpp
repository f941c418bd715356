/*
 * Supplies the trigger graph's time span, header, bars and pointer text from two lists in the
 * shown measurement. LoadTimeRange reads m_triggers in record order, while DrawData and Readout
 * use m_triggersTm, which is searched by occurrence time. DrawData starts near the left edge of
 * the visible window and stops after its end. Readout tests the whole list in the same order as
 * the drawing and applies the same channel conditions, so the last match is the bar on top.
 */
#include "graphs/CViewTriggerGraph.h"

#include "model/ValueText.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/XGDI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMinBarWidth = 10;

// The earliest and the latest occurrence and the latest valid recovery of
// all triggers (invalid where there is none).
struct TriggerTimes {
    CTimeEx firstOccur = CTimeEx::Invalid();
    CTimeEx lastOccur = CTimeEx::Invalid();
    CTimeEx lastRecover = CTimeEx::Invalid();
};

// One pass collects three extremes. Invalid times are skipped, so a trigger without a recovery
// still counts for the occurrences but leaves lastRecover alone.
TriggerTimes TimesOf(const CTriggers& triggers)
{
    TriggerTimes times;
    const auto later = [](CTimeEx& kept, const CTimeEx& t) {
        if (t.IsValid() && (!kept.IsValid() || t > kept))
            kept = t;
    };
    for (const CTrigger& trigger : triggers) {
        if (trigger.m_tmOccur.IsValid() && (!times.firstOccur.IsValid() || trigger.m_tmOccur < times.firstOccur))
            times.firstOccur = trigger.m_tmOccur;
        later(times.lastOccur, trigger.m_tmOccur);
        later(times.lastRecover, trigger.m_tmRecover);
    }
    return times;
}

// An invalid time loses to a valid one; the result is invalid only when both are.
CTimeEx Later(const CTimeEx& a, const CTimeEx& b)
{
    if (!a.IsValid())
        return b;
    return b.IsValid() && b > a ? b : a;
}

// Equal times do not count as forward, since they would give a span of no length.
bool IsForward(const CTimeEx& first, const CTimeEx& last)
{
    return first.IsValid() && last.IsValid() && first < last;
}

} // namespace

CViewTriggerGraph::CViewTriggerGraph(CKVZViewDoc& doc, QWidget* parent)
    : CGraphPane(doc, KVZHint::kTriggerRange, parent)
{
}

// The span runs from the first trigger's occurrence to the last one's
// recovery in record order; when that is not forward (records out of order,
// or the last trigger still on) it runs from the earliest occurrence to the
// latest valid recovery. Either way it reaches the latest occurrence, so a
// trigger still on when the recording ended can be scrolled to.
void CViewTriggerGraph::LoadTimeRange()
{
    const CTriggers& triggers = GetDocument().ShownMeasure().m_triggers;
    const int count = triggers.GetSize();
    CTimeEx first = CTimeEx::Invalid();
    CTimeEx last = CTimeEx::Invalid();
    if (count >= 2) {
        const TriggerTimes times = TimesOf(triggers);
        first = triggers.GetAt(0).m_tmOccur;
        last = triggers.GetAt(count - 1).m_tmRecover;
        // For example, two triggers occur at 10:00 and 10:05, and only the first recovers, at
        // 10:02. The last record has no recovery, so the span becomes 10:00 to 10:02, and the
        // Later call below then extends it to 10:05.
        if (!IsForward(first, last)) {
            first = times.firstOccur;
            last = times.lastRecover;
        }
        last = Later(last, times.lastOccur);
    }
    m_graph.LoadTimeRange(count >= 2 && IsForward(first, last), first, last);
}

void CViewTriggerGraph::DrawHeader()
{
    DrawHeaderLines("トリガーデータ");
    CxDC& dc = DC();
    const int L = m_graph.m_rcPlot.left;
    const int T = m_graph.m_rcPlot.top;
    XGDI::CDrawFont legend(dc, LegendFont());
    CxRect box{L + 130, T + 60, L + 170, T + 10};
    {
        XGDI::CDrawFont captions(dc, XGDI::MakeLogFont("ＭＳ ゴシック", 90, dc, false));
        dc.TextOut({box.left - 100, T + 70}, "最大");
        dc.TextOut({box.left - 100, T + 34}, "検出");
    }
    // The captions take the first 100 units, so the first channel's box runs from L+230 to L+270
    // with its label at L+130.
    box.left += 100;
    box.right += 100;
    for (int ch = 0; ch < 8; ++ch) {
        // A hidden channel is skipped before the box moves on, so it leaves no gap: with only CH1
        // and CH3 shown, CH3 comes 160 units after CH1.
        if (!GetDocument().m_trig[ch].m_bShow)
            continue;
        dc.TextOut({box.left - 100, T + 57}, "CH" + std::to_string(ch + 1) + ":");
        dc.FillSolidRect({box.left, T + 60, box.right, T + 35}, MarkColour(ch));
        dc.FillSolidRect({box.left, T + 30, box.right, T + 5}, LineColour(ch));
        box.left += 160;
        box.right += 160;
    }
}

void CViewTriggerGraph::BarEnds(const CTrigger& trigger, int& x1, int& x2) const
{
    const auto [L, T, R, B] = m_graph.m_rcPlot;
    x1 = m_graph.X(trigger.m_tmOccur);
    x2 = trigger.m_tmRecover.IsValid() ? m_graph.X(trigger.m_tmRecover) : R;
    if (x2 - x1 >= kMinBarWidth)
        return;
    // Short bars, and those whose recovery lies before the occurrence, are widened from their left
    // end. With R = 1000, a bar from 995 to 998 would grow to 1005, past the edge, so it is moved
    // back to 990 to 1000.
    x1 = std::max(x1, L);
    x2 = x1 + kMinBarWidth;
    if (x2 > R) {
        x2 = R;
        x1 = R - kMinBarWidth;
    }
}

void CViewTriggerGraph::DrawData()
{
    CxDC& dc = DC();
    const CKVZViewDoc& doc = GetDocument();
    const CMeasure& measure = doc.ShownMeasure();
    const CTriggersTm& triggers = measure.m_triggersTm;
    CTriggerTm key;
    key.m_tmOccur = m_graph.m_tmFrom;
    int found = 0;
    int i = triggers.Find(key, &found);
    // Without an exact match the loop starts one entry earlier, because the trigger before that
    // position may have a bar reaching into the window.
    if (!found && i > 0)
        --i;
    for (; i < triggers.GetSize(); ++i) {
        const CTriggerTm& trigger = triggers.GetAt(i);
        const int ch = trigger.OccurIndex();
        // The index must be tested first, as a negative one would be used to index the channel
        // arrays.
        if (ch >= 0 && measure.m_bChUse[ch] && doc.m_trig[ch].m_bShow) {
            int x1 = 0;
            int x2 = 0;
            BarEnds(trigger, x1, x2);
            if (doc.m_trig[ch].m_bDetect) {
                const int y = m_graph.Y(trigger.m_dOccur[ch]);
                dc.FillSolidRect({x1, y + 5, x2, y - 5}, LineColour(ch));
            }
            // The maximum is drawn after the detected value, so it covers the other bar where the
            // two overlap.
            if (doc.m_trig[ch].m_bMax) {
                const int y = m_graph.Y(trigger.m_dRecover[ch]);
                dc.FillSolidRect({x1, y + 5, x2, y - 5}, MarkColour(ch));
            }
        }
        // The test follows the drawing, so the first trigger past the window's end is still
        // handled once. Stopping here relies on the list being in order of occurrence.
        if (trigger.m_tmOccur > m_graph.m_tmTo)
            break;
    }
}

// The topmost drawn trigger whose bar lies under the pointer (a couple of
// pixels either side count, so short bars can be hit).
QString CViewTriggerGraph::Readout(double seconds, double secondsPerPixel) const
{
    const CKVZViewDoc& doc = GetDocument();
    const CMeasure& measure = doc.ShownMeasure();
    const CTimeEx pointer = CTimeGraph::Epoch() + CTimeSpanEx::FromSeconds(std::llround(seconds));
    QString text = TimeText(pointer);
    const double slack = 2 * secondsPerPixel;
    const CTriggerTm* hit = nullptr;
    for (const CTriggerTm& trigger : measure.m_triggersTm) {
        const int ch = trigger.OccurIndex();
        if (ch < 0 || !measure.m_bChUse[ch] || !doc.m_trig[ch].m_bShow)
            continue;
        const double occur = CTimeGraph::TimeToSeconds(trigger.m_tmOccur);
        const double recover = trigger.m_tmRecover.IsValid() ? CTimeGraph::TimeToSeconds(trigger.m_tmRecover)
                                                             : std::numeric_limits<double>::infinity();
        // At 30 seconds per pixel the slack is 60, so a trigger from 1000 to 1005 is hit between
        // 940 and 1065. One without a recovery is hit at any later time. The loop does not stop at
        // a match, because a later trigger is drawn over an earlier one.
        if (occur - slack <= seconds && seconds <= std::max(recover, occur) + slack)
            hit = &trigger;
    }
    if (!hit)
        return text;
    const int ch = hit->OccurIndex();
    const QString recovered = hit->m_tmRecover.IsValid() ? TimeText(hit->m_tmRecover) : QStringLiteral("--");
    return text + QStringLiteral("   CH%1  検出 %2  検出OFF %3  検出値 %4  最大値 %5")
                      .arg(ch + 1)
                      .arg(TimeText(hit->m_tmOccur), recovered,
                           QString::fromStdString(OccurValueText(*hit, ch)),
                           QString::fromStdString(RecoverValueText(*hit, ch)));
}
