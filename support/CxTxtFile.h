#pragma once
#include "support/OpenFileRetry.h"

#include <string>

// Reads a text file, or a text held in memory, line by line. Lines are the
// file's bytes (code page 932 for recorder files) without the line end.
// LF, CR LF and a lone CR each end a line (captures of the serial line end
// their lines with CR).
class CxTxtFile {
public:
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

private:
    bool FillBuffer();

    std::string m_strPath;
    std::string m_strLine;
    int m_nLineNo = 0;
    CxFileHandle m_file;
    std::string m_buffer;   // bytes read and not yet handed out
    size_t m_nPos = 0;      // start of the next line in m_buffer
    bool m_bEnd = true;     // nothing more to read into m_buffer
};
