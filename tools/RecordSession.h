#pragma once
#include <iosfwd>
#include <string>

#include "model/CLogLines.h"
#include "model/CMeasures.h"

// One reading of a recorder text file, as the receive session's file
// source does it: the file's lines through CxTxtFile, cleaned and parsed,
// then the derived trigger orders, groups and outage rows.
struct RecordSession {
    CMeasures measures;
    CLogLines log;      // lines read past, then the derivation's diagnostics
    std::string error;  // data error text; empty when the data was read
};

// False when the file cannot be opened or read (the message goes to err).
// A data error is kept in session.error and the blocks stored before it
// stay. A line too long to be a record is read past: its text goes to the
// log and, after "kvztool <command>: <path>: ", to err.
bool ReadRecordSession(const std::string& command, const std::string& path, bool grouping, RecordSession& session,
                       std::ostream& err);
