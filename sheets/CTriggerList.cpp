/*
 * Shows trigger groups as blocks of lines and exports each group as one record. Rebuild takes over
 * the requested order, lays out three fixed columns and one per used channel, and adds up the
 * groups' line counts. Later queries pick the container by that same order. Those that start from
 * a row go through LocateRow to find the group and the line within it, and answer empty when there
 * is none.
 */
#include "sheets/CTriggerList.h"

#include "model/CMeasure.h"
#include "model/SheetTexts.h"
#include "model/ValueText.h"

#include <algorithm>

namespace {

// Must match the order of the AddColumn calls in Rebuild; a channel's position is its column minus
// colFirstChannel.
enum FixedColumn { colOccur = 0, colRecover = 1, colLabel = 2, colFirstChannel = 3 };

// Indexed by the line within a group, which must therefore stay between 0 and 2.
const char* const kLineLabels[] = {"検出値", "最大値", "検出時間"};

}  // namespace

const CTriggerGrps& CTriggerList::GroupsOf(const CMeasure& measure, int order)
{
    switch (order) {
    case 0: return measure.m_grpStd;
    case 1: return measure.m_grpRecv;
    default: return measure.m_grpTime;
    }
}

void CTriggerList::Rebuild(const CMeasure& measure)
{
    // A requested order takes effect only here, together with its row count. Used any earlier,
    // rows counted for one container would be looked up in another.
    m_nOrder = m_nNextOrder;
    ClearColumns();
    AddColumn("検出時間", "検出時間", 100, Align::left);
    AddColumn("検出OFF時間", "検出OFF時間", 100, Align::left);
    AddColumn("", "", 60, Align::center);
    // Kept for RecordHeader and Record, so that the header and the fields of an export name the
    // same channels even if the measurement's used channels change before the next Rebuild.
    m_channels.clear();
    for (int n = 0; measure.GetUsedChannel(n) >= 0; ++n) {
        m_channels.push_back(measure.GetUsedChannel(n));
        const std::string channel = ChannelCaption(m_channels.back());
        AddColumn(channel, channel, 75, Align::right);
    }
    const CTriggerGrps& groups = GroupsOf(measure, m_nOrder);
    int rows = 0;
    for (const CTriggerGrp& group : groups)
        rows += group.LineCount();
    SetRowCount(rows);
}

int CTriggerList::LocateRow(const CTriggerGrps& groups, int row, int& line) const
{
    line = 0;
    if (!IsRow(row) || groups.GetSize() == 0)
        return -1;
    const int group = groups.LineToGroup(row, &line);
    // Past the last line LineToGroup answers group 0, line 0: the groups
    // shrank since the last rebuild.
    return group == 0 && line != row ? -1 : group;
}

// The result points into the measurement, so use it at once and do not keep it; null means that
// the row has no group.
const CTriggerGrp* CTriggerList::GroupAtRow(const CMeasure& measure, int row, int& line) const
{
    const CTriggerGrps& groups = GroupsOf(measure, m_nOrder);
    const int group = LocateRow(groups, row, line);
    return group < 0 ? nullptr : &groups.GetAt(group);
}

std::string CTriggerList::CellText(const CMeasure& measure, int row, int column) const
{
    int line = 0;
    const CTriggerGrp* group = GroupAtRow(measure, row, line);
    if (!group)
        return {};
    if (column == colLabel)
        return kLineLabels[line];
    if (column < colLabel)
        return TimeCell(*group, line, column);
    const int ch = measure.GetUsedChannel(column - colFirstChannel);
    return ch < 0 ? std::string() : ChannelCell(*group, line, ch);
}

std::string CTriggerList::TimeCell(const CTriggerGrp& group, int line, int column)
{
    // CellText sends only columns 0 and 1 here, so anything but colOccur is the recovery time.
    const CTimeEx& time = column == colOccur ? group.m_tmOccur : group.m_tmRecover;
    switch (line) {
    case 0: return FormatYmd(time);
    // A merged group has one detection time per channel, on its third line.
    case 1: return column == colOccur && group.m_bMerged == 1 ? std::string() : FormatHms(time);
    default: return {};
    }
}

std::string CTriggerList::ChannelCell(const CTriggerGrp& group, int line, int ch)
{
    switch (line) {
    case 0: return OccurValueText(group, ch);
    case 1: return RecoverValueText(group, ch);
    default: return group.m_tmOccurCh[ch].IsValid() ? FormatHms(group.m_tmOccurCh[ch]) : std::string();
    }
}

CSheetList::Tint CTriggerList::CellTint(const CMeasure& measure, int row, int column) const
{
    int line = 0;
    const CTriggerGrp* group = GroupAtRow(measure, row, line);
    if (!group)
        return std::nullopt;
    if (column == colLabel)
        return line == 2 ? kTimesTint : kLabelTint;
    if (line == 0) {
        // The two time columns get -1 here and so take kDetectedTint, as does a channel that is
        // not detecting.
        const int ch = column >= colFirstChannel ? measure.GetUsedChannel(column - colFirstChannel) : -1;
        return ch >= 0 && IsDetecting(*group, ch) ? kDetectingTint : kDetectedTint;
    }
    if (line == 2 && column >= colFirstChannel)
        return kTimesTint;
    return std::nullopt;
}

std::vector<std::string> CTriggerList::RecordHeader() const
{
    std::vector<std::string> fields = {"検出時間", "検出OFF時間"};
    for (const int ch : m_channels) {
        for (const char* field : {" 検出値", " 最大値", " 検出時刻", " 検出"})
            fields.push_back(ChannelCaption(ch) + field);
    }
    return fields;
}

int CTriggerList::RecordCount(const CMeasure& measure) const
{
    // A list showing no rows exports no records, even if groups have been added since the last
    // Rebuild.
    return RowCount() == 0 ? 0 : GroupsOf(measure, m_nOrder).GetSize();
}

std::vector<std::string> CTriggerList::Record(const CMeasure& measure, int record) const
{
    const CTriggerGrps& groups = GroupsOf(measure, m_nOrder);
    if (record < 0 || record >= groups.GetSize())
        return {};
    const CTriggerGrp& group = groups.GetAt(record);
    const auto fullTime = [](const CTimeEx& time) { return time.IsValid() ? FormatYmdHms(time) : std::string(); };
    std::vector<std::string> fields = {fullTime(group.m_tmOccur), fullTime(group.m_tmRecover)};
    // Two times and four fields per channel, in the order of RecordHeader: two channels make 10
    // fields.
    fields.reserve(2 + 4 * m_channels.size());
    for (const int ch : m_channels) {
        const bool detecting = IsDetecting(group, ch);
        // A merged group has a detection time per channel; another group's
        // time belongs to its detecting channel.
        const CTimeEx& detected = group.m_bMerged == 1 ? group.m_tmOccurCh[ch] : group.m_tmOccur;
        // In a group that is not merged, a channel that is not detecting keeps its value fields
        // but gets an empty time.
        const bool timed = (group.m_bMerged == 1 || detecting) && detected.IsValid();
        fields.push_back(OccurValueText(group, ch));
        fields.push_back(RecoverValueText(group, ch));
        fields.push_back(timed ? FormatHms(detected) : std::string());
        fields.push_back(detecting ? "*" : "");
    }
    return fields;
}

int CTriggerList::RecordOfRow(const CMeasure& measure, int row) const
{
    int line = 0;
    // The record number is the group's index, so all the lines of a group lead to the same record.
    return LocateRow(GroupsOf(measure, m_nOrder), row, line);
}
