#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "intake/RecordParser.h"
#include "support/CxTxtFile.h"

// Splits a recorder text file into lines of any length. LF, CRLF and a lone
// CR each end a line (a capture of the serial line ends its lines with CR).
class CRecordLineReader {
public:
    explicit CRecordLineReader(std::FILE* file, std::size_t chunkSize = 1u << 20);

    // The next line without its line end, in a buffer the caller may change
    // until the next call; false at the end of the file.
    // Throws std::system_error when reading fails.
    bool NextLine(char*& text, std::size_t& size);

private:
    bool ReadMore();
    bool SkipLineFeedAfterCarriageReturn();

    std::FILE* m_file;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;     // first byte not yet handed out
    std::size_t m_end = 0;       // end of the bytes read
    std::size_t m_scanned = 0;   // bytes after m_begin known to hold no line end
    bool m_atEnd = false;
    bool m_afterCarriageReturn = false;
};

// Reads a recorder file as the receive session's file source does: cleans
// each line, shows it to onLine (when given), hands it to the parser, and
// stops at the end of the data or of the file. Returns whether the end of
// the data was reached. Throws CRecordError on a data error and
// std::system_error when reading fails; blocks stored before stay stored.
bool ReadRecordFile(std::FILE* file, CRecordParser& parser,
                    const std::function<void(std::string_view)>& onLine = {});

// The same over the lines of a CxTxtFile (opened, or given a text).
bool ReadRecordFile(CxTxtFile& file, CRecordParser& parser,
                    const std::function<void(std::string_view)>& onLine = {});
