#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CMeasure;
class CSheetList;

// The CSV form of a sheet's list: a header line naming every field in full,
// then one line per record of the list (CSheetList::Record: a row as shown,
// a whole group for the trigger list). A field is quoted only when it holds
// a comma, a double quote, CR or LF (quotes doubled); every line ends in
// CRLF. A UTF-8 file the viewer writes starts with a byte-order mark, so
// that a spreadsheet on a Japanese system reads it as UTF-8; the lines handed
// to a sink (kvztool's standard output) never have one.
enum class CsvEncoding { utf8, cp932 };

// How a CSV write ended.
enum class CsvOutcome { written, cancelled, unrepresentable, failed };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string CsvField(std::string_view text);
// The fields joined by commas, CRLF at the end.
std::string CsvLine(const std::vector<std::string>& fields);

// Told the records written so far and their count now and then; false stops
// the write (cancelled).
using CsvProgress = std::function<bool(int done, int total)>;

// Hands one line (or any text) to sink in the encoding; false when code page
// 932 cannot hold it.
using CsvSink = std::function<void(std::string_view)>;
bool WriteCsvText(const std::string& utf8, CsvEncoding encoding, const CsvSink& sink);

// A table's fields by record number.
using CsvRecord = std::function<std::vector<std::string>(int record)>;

// Hands the header line and then the records to sink a line at a time in
// the encoding. Unrepresentable, after the lines before it, at a line that
// code page 932 cannot hold.
CsvOutcome WriteCsvRecords(const std::vector<std::string>& header, int records, const CsvRecord& record,
                           CsvEncoding encoding, const CsvSink& sink, const CsvProgress& progress = {});
// Writes them to the file at path as SaveSheetCsv does.
CsvOutcome SaveCsvRecords(const std::string& path, const std::vector<std::string>& header, int records,
                          const CsvRecord& record, CsvEncoding encoding, std::string& message,
                          const CsvProgress& progress = {});

// A sheet's list as CSV (WriteCsvRecords with the list's header and records).
CsvOutcome WriteSheetCsv(const CSheetList& list, const CMeasure& measure, CsvEncoding encoding, const CsvSink& sink,
                         const CsvProgress& progress = {});

// Writes the CSV to the file at path, atomically: on any failure, and when
// progress cancels, the file is as it was (or still absent). Unless written
// or cancelled, message says why for the user: the file name or a text has
// no code-page-932 form, or the system refuses the write.
CsvOutcome SaveSheetCsv(const std::string& path, const CSheetList& list, const CMeasure& measure,
                        CsvEncoding encoding, std::string& message, const CsvProgress& progress = {});

// The header line and the record shown in a row (for the trigger list the
// whole group of the row's line) as tab-separated text, for the clipboard;
// empty for a row outside the list.
std::string SheetRecordTsv(const CSheetList& list, const CMeasure& measure, int row);
