#pragma once
#include <QString>

#include <functional>
#include <string>

#include "sheets/SheetCsv.h"

class QWidget;

// What every CSV export of a window shares (the sheets' lists, the
// statistics table): the save dialog in the remembered CSV folder with the
// two encodings, and the write under a progress box with 中止 that tells the
// user why it failed.
namespace CsvExport {

inline constexpr const char* kFilterCp932 = "CSV (Shift_JIS) (*.csv)";
inline constexpr const char* kFilterUtf8 = "CSV (UTF-8) (*.csv)";
inline constexpr const char* kProgressText = "CSVファイルに出力中...";

// The chosen path, with ".csv" when it has no suffix, and its encoding;
// empty when the user cancels.
QString AskPath(QWidget* parent, const QString& proposed, CsvEncoding& encoding);

// A write of the records; message says why when it fails.
using Write = std::function<CsvOutcome(std::string& message, const CsvProgress& progress)>;
// Runs write under the progress box; true when written. A write that
// neither succeeded nor was cancelled says why.
bool Run(QWidget* parent, int records, const Write& write);

} // namespace CsvExport
