#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/CMeasure.h"
#include "model/CMeasures.h"
#include "model/CTimeEx.h"

// A recorder line that cannot be processed; what() is the text for the user.
class CRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the user is told when the data ends normally without a single
// measurement (an empty or binary file, a recorder with nothing in memory).
inline constexpr const char* kNoMeasurementText = "測定データが見つかりませんでした";

// Normalises one raw recorder line in place: cut at the first line feed,
// tabs to spaces, cut at the first ';', trim white space, drop enclosing
// double quotes. Returns the cleaned text, a view into the same bytes.
std::string_view CleanLine(char* text, std::size_t size);
void CleanLine(std::string& text);

// The fields of one recorder line.
struct RecordFields {
    int32_t no = 0;         // record number
    std::string_view key;   // record kind, as written
    int64_t time = 0;       // seconds since 1970-01-01 00:00:00 local time
};

// Splits a cleaned line. Returns true when field 0 marks the end of the
// data. Channel values whose fields are absent keep their earlier content.
// Throws CRecordError on a twelfth field.
bool ParseLine(std::string_view text, RecordFields& fields, uint32_t (&values)[8]);

// Turns recorder lines into measurements for one receive session. The bytes
// are code page 932; double-byte characters are walked as units.
class CRecordParser {
public:
    static constexpr int32_t kEndOfBlock = 99998;

    explicit CRecordParser(CMeasures& session);

    // Handles one cleaned line; returns true at the end of the data.
    // Throws CRecordError on a data error; stored blocks stay in the session.
    bool HandleLine(std::string_view text);

    const CMeasure& WorkingMeasure() const { return m_measure; }

private:
    void StoreMeasure();
    void EndBlock();
    void Dispatch(const RecordFields& fields);
    static CTimeEx RecordTime(int64_t seconds);
    void SetStartIfUnset(const CTimeEx& t);
    void AddRow(const CTimeEx& t, int32_t kind, bool setKind);
    void AddTrigger(const RecordFields& fields, int ch, const CTimeEx& t);
    void RecoverTrigger(int ch, const CTimeEx& t);

    CMeasures& m_session;
    CMeasure m_measure;
    int m_pending[9];          // per channel 1-8: index of the open trigger, -1 when none
    int m_currentRow = -1;     // slot of the row "FL"/"FH" write to, -1 when none
    uint32_t m_values[8] = {}; // channel values of the line being handled
};
