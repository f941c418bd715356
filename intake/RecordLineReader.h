#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "intake/RecordParser.h"
#include "base/CxTxtFile.h"

// What the user is told of a file line too long to be a record, which is
// skipped: its number and length, never its bytes.
std::string SkippedLineText(int lineNo, std::size_t length);

// Reads a recorder file as the receive session's file source does: cleans
// each line of file (opened, or given a text), shows it to onLine (when
// given), hands it to the parser, and stops at the end of the data or of
// the file. A line longer than CxTxtFile::kMaxLine is not parsed: its
// SkippedLineText goes to onSkipped (when given) and reading goes on.
// Returns whether the end of the data was reached. Throws CRecordError on a
// data error and std::system_error when reading fails; blocks stored
// before stay stored.
bool ReadRecordFile(CxTxtFile& file, CRecordParser& parser,
                    const std::function<void(std::string_view)>& onLine = {},
                    const std::function<void(const std::string&)>& onSkipped = {});
