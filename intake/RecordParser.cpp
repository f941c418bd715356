#include "intake/RecordParser.h"

#include "model/AsciiText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

using AsciiText::IsAscii;
using AsciiText::IsWhiteSpace;
using AsciiText::Trim;

bool IsLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return static_cast<unsigned char>(b - 0x81) <= 0x9F - 0x81 || static_cast<unsigned char>(b - 0xE0) <= 0xFC - 0xE0;
}

// Whether the last byte of text is a character of its own rather than the
// second byte of a double-byte character.
bool LastByteIsSingle(std::string_view text)
{
    std::size_t i = 0;
    while (i + 1 < text.size())
        i += IsLeadByte(text[i]) ? 2 : 1;
    return i == text.size() - 1;
}

// Position of the next comma at or after pos, double-byte characters
// skipped as units; text.size() when there is none. A line of plain ASCII,
// the usual case, has no double-byte characters to walk.
std::size_t FindComma(std::string_view text, std::size_t pos, bool ascii)
{
    if (ascii) {
        while (pos < text.size() && text[pos] != ',')
            ++pos;
        return pos;
    }
    while (pos < text.size() && text[pos] != ',')
        pos += IsLeadByte(text[pos]) ? 2 : 1;
    return pos < text.size() ? pos : text.size();
}

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') <= 9;
}

// strtol with base 10 at the given width: white space, sign, digits;
// saturates at the width's limits; 0 without digits. Reads from p up to
// end at most and returns where reading stopped. A comma stops it like any
// other byte that is not a digit, so reading to the end of the line gives
// the same number as reading the field alone.
template <class INT>
const char* ReadNumber(const char* p, const char* const end, INT& number)
{
    using UINT = std::make_unsigned_t<INT>;
    while (p < end && IsWhiteSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // So many digits cannot overflow; only longer numbers need the checks.
    const char* const plainEnd = p + std::min<std::ptrdiff_t>(end - p, std::numeric_limits<INT>::digits10);
    UINT value = 0;
    while (p < plainEnd && IsDigit(*p))
        value = value * 10u + UINT(*p++ - '0');
    const UINT limit = negative ? UINT(std::numeric_limits<INT>::max()) + 1u : UINT(std::numeric_limits<INT>::max());
    for (; p < end && IsDigit(*p); ++p) {
        const UINT digit = UINT(*p - '0');
        value = value > (limit - digit) / 10u ? limit : value * 10u + digit;
    }
    number = negative ? static_cast<INT>(UINT(0) - value) : static_cast<INT>(value);
    return p;
}

// A channel field: a flag character that is not used, then the value; 0
// when the field holds nothing but white space. Reads from p and returns
// where reading stopped, as ReadNumber does.
const char* ReadChannelValue(const char* p, const char* const end, uint32_t& value)
{
    while (p < end && IsWhiteSpace(*p))
        ++p;
    if (p == end || *p == ',') {
        value = 0;
        return p;
    }
    int32_t number = 0;
    p = ReadNumber(p + 1, end, number);
    value = static_cast<uint32_t>(number);
    return p;
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr int kFieldCount = 11;
constexpr int kFirstTimeField = 2;
constexpr int kFirstChannelField = 3;

} // namespace

std::string_view CleanLine(char* text, std::size_t size)
{
    if (const void* lineFeed = std::memchr(text, '\n', size))
        size = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text);
    for (char* tab = static_cast<char*>(std::memchr(text, '\t', size)); tab;
         tab = static_cast<char*>(std::memchr(tab, '\t', size - static_cast<std::size_t>(tab - text))))
        *tab = ' ';
    if (const void* comment = std::memchr(text, ';', size))
        size = static_cast<std::size_t>(static_cast<const char*>(comment) - text);
    std::string_view line = Trim(std::string_view(text, size));
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"' && LastByteIsSingle(line))
        line = line.substr(1, line.size() - 2);
    return line;
}

void CleanLine(std::string& text)
{
    const std::string_view cleaned = CleanLine(text.data(), text.size());
    text = std::string(cleaned);
}

bool ParseLine(std::string_view text, RecordFields& fields, uint32_t (&values)[8])
{
    fields = RecordFields();
    const bool ascii = IsAscii(text);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    int index = 0;
    for (std::size_t pos = 0; pos < text.size(); ++index) {
        if (index >= kFieldCount)
            throw CRecordError("データ異常," + std::string(text));
        const char* const field = begin + pos;
        std::size_t comma = 0;
        if (index < kFirstTimeField) {
            comma = FindComma(text, pos, ascii);
            const std::string_view raw(field, comma - pos);
            if (index == 0) {
                if (raw.find('F') != std::string_view::npos)
                    return true;
                ReadNumber(field, end, fields.no);
            } else {
                fields.key = Trim(raw);
            }
        } else {
            // Read wider than the other numbers so that times after 2038-01-19 work.
            const char* const stop = index == kFirstTimeField
                                         ? ReadNumber(field, end, fields.time)
                                         : ReadChannelValue(field, end, values[index - kFirstChannelField]);
            // Numbers never read past a comma, so in a plain ASCII line the
            // search for the field's end goes on from where reading stopped.
            comma = FindComma(text, ascii ? static_cast<std::size_t>(stop - begin) : pos, ascii);
        }
        pos = comma < text.size() ? comma + 1 : text.size();
    }
    return false;
}

CRecordParser::CRecordParser(CMeasures& session) : m_session(session)
{
    m_measure.Reset();
    for (int& pending : m_pending)
        pending = -1;
}

bool CRecordParser::HandleLine(std::string_view text)
{
    RecordFields fields;
    if (ParseLine(text, fields, m_values)) {
        if (m_measure.m_tmStart.IsValid())
            StoreMeasure();
        return true;
    }
    if (fields.no == kEndOfBlock)
        EndBlock();
    Dispatch(fields);
    return false;
}

// The working measure's records move into the session instead of being
// copied: storing is always followed by a reset or by the end of the data,
// and moving leaves the settings that the next block inherits in place.
void CRecordParser::StoreMeasure()
{
    const int pos = m_session.FindOrAdd(m_measure.m_tmStart);
    m_session.ElementAt(pos) = std::move(m_measure);
}

void CRecordParser::EndBlock()
{
    // Blocks of one recorder tend to be alike in size: room for as many rows
    // and triggers as the last one spares the new block most of its growing.
    const int lastRowCount = m_measure.m_intervals.GetCount();
    const int lastTriggerCount = m_measure.m_triggers.GetSize();
    if (m_measure.m_tmStart.IsValid())
        StoreMeasure();
    m_measure.Reset();
    m_measure.m_intervals.Reserve(lastRowCount);
    m_measure.m_triggers.Reserve(lastTriggerCount);
    for (int& pending : m_pending)
        pending = -1;
    m_currentRow = -1;
}

CTimeEx CRecordParser::RecordTime(int64_t seconds)
{
    return CTimeEx::FromUnixSeconds(seconds);
}

void CRecordParser::SetStartIfUnset(const CTimeEx& t)
{
    if (!m_measure.m_tmStart.IsValid())
        m_measure.m_tmStart = t;
}

void CRecordParser::Dispatch(const RecordFields& fields)
{
    if (fields.key.size() != 2)
        return;
    const char kind = UpperAscii(fields.key[0]);
    const char second = UpperAscii(fields.key[1]);
    const auto signedValue = [this](int i) { return static_cast<int32_t>(m_values[i]); };
    CIntervals& intervals = m_measure.m_intervals;

    if (kind == 'S' && second == 'F') {
        intervals.m_nFreqHz = signedValue(0);
        intervals.m_nCycle = signedValue(1) == 20 ? CIntervals::cycleFast : CIntervals::cycleSlow;
        intervals.m_nIntervalMin = signedValue(2);
    } else if (kind == 'S' && second == 'T') {
        for (int i = 0; i < 8; ++i)
            m_measure.m_triggers.m_dSetting[i] = m_values[i];
    } else if (kind == 'V' && second == 'C') {
        for (int i = 0; i < 8; ++i)
            m_measure.m_bChUse[i] = signedValue(i) == 1 ? 1 : 0;
    } else if (kind == 'F' && second == 'X') {
        const CTimeEx t = RecordTime(fields.time);
        SetStartIfUnset(t);
        AddRow(t, CInterval::kindValues, false);
    } else if (kind == 'F' && (second == 'L' || second == 'H')) {
        if (m_currentRow < 0)
            return;
        CInterval& row = intervals.ElementInSlot(m_currentRow);
        double(&target)[8] = second == 'L' ? row.m_dMin : row.m_dMax;
        for (int i = 0; i < 8; ++i)
            target[i] = m_values[i];
    } else if (kind == 'P' && (second == 'D' || second == 'R')) {
        AddRow(RecordTime(fields.time), second == 'D' ? CInterval::kindOutage : CInterval::kindRecovery, true);
    } else if ((kind == 'T' || kind == 'R') && second >= '1' && second <= '8') {
        const CTimeEx t = RecordTime(fields.time);
        if (kind == 'T')
            AddTrigger(fields, second - '0', t);
        else
            RecoverTrigger(second - '0', t);
    }
}

void CRecordParser::AddRow(const CTimeEx& t, int32_t kind, bool setKind)
{
    CIntervals& intervals = m_measure.m_intervals;
    m_currentRow = intervals.SlotAt(intervals.FindOrAdd(t));
    CInterval& row = intervals.ElementInSlot(m_currentRow);
    if (setKind)
        row.m_nKind = kind;
    for (int i = 0; i < 8; ++i)
        row.m_dCur[i] = m_values[i];
}

void CRecordParser::AddTrigger(const RecordFields& fields, int ch, const CTimeEx& t)
{
    SetStartIfUnset(t);
    CTrigger trigger;
    trigger.m_nNo = fields.no;
    trigger.m_nChOccur = ch;
    trigger.m_tmOccur = t;
    for (int i = 0; i < 8; ++i)
        trigger.m_dOccur[i] = m_values[i];
    m_pending[ch] = m_measure.m_triggers.Add(trigger);
}

void CRecordParser::RecoverTrigger(int ch, const CTimeEx& t)
{
    if (m_pending[ch] == -1)
        throw CRecordError("設定超え無しで復帰が発生しています，処理できません");
    CTrigger& trigger = m_measure.m_triggers.ElementAt(m_pending[ch]);
    trigger.m_tmRecover = t;
    trigger.m_nChRecover = ch;
    for (int i = 0; i < 8; ++i)
        trigger.m_dRecover[i] = m_values[i];
    m_pending[ch] = -1;
}
