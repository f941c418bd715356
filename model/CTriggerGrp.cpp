#include "model/CTriggerGrp.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void WriteLog(ILogSink* log, const std::string& text)
{
    if (log)
        log->WriteLine(text);
}

// A recovery time reduced to what the grouping compares: its status and,
// when valid, its second.
struct RecoveryKey {
    bool valid;
    int64_t second;

    explicit RecoveryKey(const CTimeEx& t) : valid(t.IsValid()), second(0)
    {
        if (valid && !t.ToSecondCount(second))
            second = INT64_MIN;
    }
    // CTimeEx::operator< of the two times.
    bool operator<(const RecoveryKey& other) const { return valid && other.valid && second < other.second; }
};

// Position before the first key recovering later than key, keys.size()
// when there is none. Valid keys stay in ascending order (keys without
// recovery compare with nothing and may lie between them), so the search
// runs back from the end and stops at the first valid key not later than
// key: triggers mostly recover in record order, and then it stops at once.
std::size_t InsertionPoint(const std::vector<RecoveryKey>& keys, const RecoveryKey& key)
{
    std::size_t pos = keys.size();
    if (!key.valid)
        return pos;
    for (std::size_t i = keys.size(); i-- > 0;) {
        if (!keys[i].valid)
            continue;
        if (!(key < keys[i]))
            break;
        pos = i;
    }
    return pos;
}

} // namespace

void CTriggerGrps::CopySetting(const double (&setting)[8])
{
    for (int i = 0; i < 8; ++i)
        m_dSetting[i] = setting[i];
}

void CTriggerGrps::GroupByRecovery(const CTriggers& triggers, bool grouping, ILogSink* log)
{
    CopySetting(triggers.m_dSetting);
    RemoveAll();
    m_lineStarts.clear();
    OrderByRecovery(triggers);
    if (!grouping) {
        WriteLog(log, "トリガー復帰時刻によるグルーピングしない");
        return;
    }
    MergeSameRecovery(log);
}

// Insertion before the first group recovering later; stable for equal times,
// and a trigger without recovery goes to the end.
void CTriggerGrps::OrderByRecovery(const CTriggers& triggers)
{
    Reserve(triggers.GetSize());
    std::vector<RecoveryKey> keys;
    keys.reserve(static_cast<std::size_t>(triggers.GetSize()));
    for (const CTrigger& trigger : triggers) {
        const RecoveryKey key(trigger.m_tmRecover);
        const std::size_t pos = InsertionPoint(keys, key);
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(pos), key);
        InsertAt(static_cast<int>(pos), CTriggerGrp(trigger));
    }
}

// The merging examines every group when there are at least two, and reduces
// each one's two times to whole seconds before comparing it.
void CTriggerGrps::NormalizeTimes()
{
    for (CTriggerGrp& group : *this) {
        group.m_tmOccur.Normalize();
        group.m_tmRecover.Normalize();
    }
}

// Groups merged away are marked and dropped in one sweep at the end instead
// of being removed one by one; the pairs examined are the same as with
// removal in place, without moving the later groups at every merge.
void CTriggerGrps::MergeSameRecovery(ILogSink* log)
{
    const int count = GetSize();
    if (count < 2)
        return;
    NormalizeTimes();
    // Normalised valid times are equal to the second exactly when their day counts are equal.
    const auto sameRecovery = [](const CTimeEx& a, const CTimeEx& b) {
        return a.m_status == b.m_status && (!a.IsValid() || a.m_dt == b.m_dt);
    };
    std::vector<char> merged(static_cast<std::size_t>(count), 0);
    const auto nextKept = [&](int i) {
        while (i < count && merged[static_cast<std::size_t>(i)])
            ++i;
        return i;
    };
    for (int k = nextKept(0); nextKept(k + 1) < count; k = nextKept(k + 1)) {
        CTriggerGrp& group = ElementAt(k);
        const int c = group.OccurIndex();
        if (c >= 0) {
            group.m_tmOccurCh[c] = group.m_tmOccur;
            group.m_tmRecoverCh[c] = group.m_tmRecover;
        }
        for (int j = nextKept(k + 1); j < count; j = nextKept(j + 1)) {
            if (sameRecovery(group.m_tmRecover, GetAt(j).m_tmRecover) && TryMerge(group, GetAt(j), log))
                merged[static_cast<std::size_t>(j)] = 1;
        }
    }
    RemoveFlagged(merged);
}

bool CTriggerGrps::TryMerge(CTriggerGrp& group, const CTriggerGrp& other, ILogSink* log)
{
    const int d = other.OccurIndex();
    if (d < 0) {
        WriteLog(log, "復帰同時刻の一元化にて発生トリガCHが存在しない，復帰時刻=" + FormatStamp(other.m_tmRecover));
        return false;
    }
    if (group.m_tmOccurCh[d].IsValid()) {
        WriteLog(log, "復帰同時刻の一元化にて発生CHが重複している，CH=" + std::to_string(d + 1) + "（発生=" +
                          FormatStamp(other.m_tmOccur) + " 復帰=" + FormatStamp(other.m_tmRecover) +
                          "）｜先行発生=" + FormatStamp(group.m_tmOccurCh[d]));
        return false;
    }
    group.m_bMerged = 1;
    group.m_tmOccurCh[d] = other.m_tmOccur;
    group.m_tmRecoverCh[d] = other.m_tmRecover;
    group.m_dOccur[d] = other.m_dOccur[d];
    if (other.m_dRecover[d] > group.m_dRecover[d])
        group.m_dRecover[d] = other.m_dRecover[d];
    return true;
}

int CTriggerGrps::LineCount(int first, int last) const
{
    int lines = 0;
    for (int i = first; i <= last; ++i)
        lines += GetAt(i).LineCount();
    return lines;
}

const std::vector<int>& CTriggerGrps::LineStarts() const
{
    const auto expected = static_cast<std::size_t>(GetSize()) + 1;
    if (m_lineStarts.size() != expected) {
        m_lineStarts.clear();
        m_lineStarts.reserve(expected);
        int start = 0;
        for (const CTriggerGrp& group : *this) {
            m_lineStarts.push_back(start);
            start += group.LineCount();
        }
        m_lineStarts.push_back(start);
    }
    return m_lineStarts;
}

int CTriggerGrps::LineToGroup(int line, int* pSub) const
{
    const std::vector<int>& starts = LineStarts();
    if (line < 0 || line >= starts.back()) {
        if (pSub)
            *pSub = 0;
        return 0;
    }
    // The last group starting at or before line.
    const auto next = std::upper_bound(starts.begin(), starts.end(), line);
    const auto group = static_cast<int>(next - starts.begin()) - 1;
    if (pSub)
        *pSub = line - starts[static_cast<std::size_t>(group)];
    return group;
}

int CTriggerGrps::FindLastTo(const CTimeEx& t) const
{
    for (int i = 0; i < GetSize(); ++i) {
        const CTimeEx& recover = GetAt(i).m_tmRecover;
        if (recover.IsValid() && !(recover < t))
            return i;
    }
    return GetSize() - 1;
}

// Groups are ordered by recovery, so the first group still running at t (not
// recovered before it, or not recovered at all) is where printing starts.
int CTriggerGrps::FindFirstFrom(const CTimeEx& t) const
{
    for (int i = 0; i < GetSize(); ++i) {
        const CTimeEx& recover = GetAt(i).m_tmRecover;
        if (!recover.IsValid() || !(recover < t))
            return i;
    }
    return GetSize() - 1;
}
