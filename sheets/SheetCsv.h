#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CMeasure;
class CSheetList;

// The CSV form of a sheet's list: a header line naming every column in full,
// then one line per list row with the cell texts as shown. A field is quoted
// only when it holds a comma, a double quote, CR or LF (quotes doubled);
// every line ends in CRLF; no byte-order mark.
enum class CsvEncoding { utf8, cp932 };

std::string CsvField(std::string_view text);
// The fields joined by commas, CRLF at the end.
std::string CsvLine(const std::vector<std::string>& fields);

// Hands one line (or any text) to sink in the encoding; false when code page
// 932 cannot hold it.
using CsvSink = std::function<void(std::string_view)>;
bool WriteCsvText(const std::string& utf8, CsvEncoding encoding, const CsvSink& sink);

// Hands the CSV to sink a line at a time in the encoding; false, after the
// lines before it, at a line that code page 932 cannot hold.
bool WriteSheetCsv(const CSheetList& list, const CMeasure& measure, CsvEncoding encoding, const CsvSink& sink);

// Writes the CSV to the file at path, atomically: on any failure the file is
// as it was. False with a message for the user when the file name or a text
// has no code-page-932 form, or the system refuses the write.
bool SaveSheetCsv(const std::string& path, const CSheetList& list, const CMeasure& measure, CsvEncoding encoding,
                  std::string& message);

// The header line and one row as tab-separated text, for the clipboard.
std::string SheetRowTsv(const CSheetList& list, const CMeasure& measure, int row);
