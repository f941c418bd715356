#pragma once
#include "model/ILogSink.h"
#include "base/PrintfFormat.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace TT {

// Rotating diagnostic log: a new file every m_nDays days, m_nFiles files in
// turn ("%s%d.LOG"), each started afresh above m_nMaxSize bytes, "%sE.LOG"
// when the rotating file cannot be opened. Every entry opens, appends and
// closes the file while holding a lock that excludes every other writer of
// the same file, in this process or another. Text is UTF-8 on disk.
class CxLogFile : public ILogSink {
public:
    CxLogFile() = default;
    ~CxLogFile() override = default;

    // Base path: folder and file-name stem; empty turns logging off.
    void SetBase(const std::string& base) { m_strBase = base; }
    const std::string& GetBase() const { return m_strBase; }

    // Appends one entry; bStamp puts the time stamp before the text,
    // bNewLine ends the entry with CR LF.
    void Write(const std::string& text, bool bStamp, bool bNewLine);
    // printf-style, stamped, one line; does nothing with an empty base path.
    void Printf(const char* fmt, ...) KVZ_PRINTF_FORMAT(2, 3);
    // ILogSink: one stamped line, nothing with an empty base path.
    void WriteLine(const std::string& text) override;

    // Name of the rotating file for the calendar time t ("%s%d.LOG").
    std::string RotatingName(std::time_t t) const;
    // Name of the lock guarding fileName: its last 20 characters with every
    // path separator, dot and space made an underscore.
    static std::string LockName(const std::string& fileName);

    // The defaults are the rotation of every log the viewer writes.
    int32_t m_bRotate = 1;          // 1: rotating names "%s%d.LOG"
    int32_t m_bTick = 1;            // 1: stamps carry the tick counts
    int32_t m_nOpenWait = 10000;    // ms to keep trying to open; -1 for ever
    int32_t m_nDays = 7;            // days per file
    int32_t m_nFiles = 4;           // files in the rotation
    int32_t m_nMaxSize = 0x500000;  // bytes above which a file starts afresh

protected:
    // The calendar time and the millisecond tick; tests move the clock.
    virtual std::time_t Now() const;
    virtual uint32_t Tick() const;

private:
    long Period(std::time_t t) const;
    std::string Stamp(std::time_t now, uint32_t tick) const;
    std::string FileName(std::time_t now) const;
    void DropStaleFile(const std::string& name, std::time_t now) const;

    std::string m_strBase;
};

}  // namespace TT
