#pragma once
#include "base/OpenFileRetry.h"

#include <cstddef>
#include <string>

// Reads a text file, or a text held in memory, line by line. Lines are the
// file's bytes (code page 932 for recorder files) without the line end.
// LF, CR LF and a lone CR each end a line (captures of the serial line end
// their lines with CR).
//
// A line longer than kMaxLine is never held whole: its bytes are skipped up
// to its end and it comes back empty, marked by IsLineSkipped(), so that a
// damaged file costs neither memory nor more than one pass over its bytes.
class CxTxtFile {
public:
    // Far beyond any record line; a line this long is damage, not data.
    static constexpr size_t kMaxLine = 64 * 1024;

    // Keeps the full path of name (the current folder completes a relative one).
    void SetPath(const std::string& name);
    const std::string& GetPath() const { return m_strPath; }

    // Opens the path for reading, others may read but not write: the result
    // of OpenFileRetry.
    int Open(std::chrono::milliseconds wait = std::chrono::seconds(60));
    // Reads from text instead of a file.
    void SetSource(std::string text);

    // The next line, or nullptr at the end; counts the lines. The caller
    // may change the line until the next call. Throws std::system_error
    // when the system refuses a read.
    std::string* ReadLine();
    const std::string& GetLine() const { return m_strLine; }
    int GetLineNo() const { return m_nLineNo; }
    // The length of the line last read as the file holds it (without its end).
    size_t GetLineLength() const { return m_nLineLength; }
    // Whether the line last read was longer than kMaxLine and came back empty.
    bool IsLineSkipped() const { return m_nLineLength > kMaxLine; }

private:
    // Starts over at line 0 with bytes as the bytes read so far.
    void Restart(std::string bytes);
    bool FillBuffer();
    size_t FindLineEnd() const;
    void DropLongLineBytes();
    std::string* HandOutLine(size_t stop);

    std::string m_strPath;
    std::string m_strLine;
    int m_nLineNo = 0;
    size_t m_nLineLength = 0;
    CxFileHandle m_file;
    std::string m_buffer;   // bytes read and not yet handed out
    size_t m_nPos = 0;      // start of the next line in m_buffer
    size_t m_nScanned = 0;  // bytes from m_nPos on known to hold no line end
    size_t m_nDropped = 0;  // bytes of the next line already skipped
    bool m_bEnd = true;     // nothing more to read into m_buffer
};
