#pragma once
#include "intake/CxLogFile.h"
#include "model/CComSettings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#ifndef _WIN32
class QEventLoop;
class QSerialPort;
#endif

// The recorder's serial line. It only listens: nothing is ever written to
// the port. The caller hands it the six settings through Configure before Open.
// The device comes from the system: Win32 serial communication on Windows
// (CxComPortWin32.cpp), QSerialPort elsewhere (CxComPortQt.cpp).
//
// Threads: one thread opens, reads and closes. Any other thread may call
// SetCommTimeouts and SetLineTimeout; a read that is waiting wakes at once
// and carries on with the new timeouts, which is how a receive session is
// stopped within milliseconds.
class CxComPort {
public:
    static constexpr int kMaxLine = 1000;  // ReadLine's buffer holds kMaxLine + 1
    static constexpr uint32_t kMaxDword = 0xFFFFFFFF;

    enum ReadResult { kLine = 0, kReadError = -1, kTimeout = -2, kTooLong = -3 };

    CxComPort();
    ~CxComPort();
    CxComPort(const CxComPort&) = delete;
    CxComPort& operator=(const CxComPort&) = delete;

    // Takes the six settings the next Open applies.
    void Configure(const CComSettings& settings);
    // Opens and configures the port; false leaves the reason in m_dwLastError
    // and the port closed. Opening an open port closes it first.
    bool Open();
    // Shortens every timeout to 1 ms and closes the port (if open).
    bool Close();
    // Any thread may ask; the port itself belongs to the thread that opened it.
    bool IsOpen() const { return m_bOpen.load(); }

    // Timeouts in the serial driver's sense: a one-byte read waits at most
    // readMultiplier + readConstant ms (not at all when readInterval is
    // kMaxDword and both others are 0). The write pair is kept for the record.
    bool SetCommTimeouts(uint32_t readInterval, uint32_t readMultiplier, uint32_t readConstant,
                         uint32_t writeMultiplier, uint32_t writeConstant);
    // Silence in ms after which ReadLine gives up; -1 waits for ever.
    void SetLineTimeout(int32_t ms);

    // Reads one line ending in CR into buf (kMaxLine + 1 bytes). Returns
    // kLine, kReadError, kTimeout or kTooLong; *pLen counts the bytes
    // received, CR included. Everything received goes to the comm log.
    ReadResult ReadLine(char* buf, int* pLen);

    // The device Open uses: m_strDevice, or port m_nPort through CPortMap.
    std::string DeviceName() const;
    // The system's text for an error code (GetLastError() on Windows, errno elsewhere).
    static std::string SystemErrorText(uint32_t code);
    // The system's text for m_dwLastError with the code in hex and decimal.
    std::string LastErrorText() const;
    // The comm log's two lines for n received bytes: hex codes, characters.
    static std::string HexLine(const char* bytes, int n);
    static std::string CharLine(const char* bytes, int n);

    TT::CxLogFile m_log;  // the comm log; off while its base path is empty
#ifdef _WIN32
    void* m_hPort = nullptr;  // the port's HANDLE
#else
    std::unique_ptr<QSerialPort> m_hPort;
#endif
    std::atomic<bool> m_bOpen{false};
    int32_t m_nPort = 1;
    int32_t m_nBaud = 115200;
    int32_t m_nByteSize = 8;
    int32_t m_nStopBits = 0;  // 0: 1 bit, 1: 1.5 bits, 2: 2 bits
    int32_t m_nParity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t m_nFlow = 2;      // 0 none, 1 hardware (RTS/CTS), 2 XON/XOFF
    std::string m_strDevice;  // a device named outright (kvztool); empty: m_nPort
    std::atomic<int32_t> m_nLineTimeout{5000};
    std::atomic<uint32_t> m_ct[5]{};
    uint32_t m_dwLastError = 0;

private:
    enum class ByteRead { kByte, kNone, kFailed };

    bool LoggingOn() const { return !m_log.GetBase().empty(); }
    void LogSettings(bool outX, bool inX);
    void LogHexDump(const char* bytes, int n);

    // The device side, one implementation per system. Failures keep the
    // system's code in m_dwLastError.
    bool OpenDevice(const std::string& name);
    bool ApplySettings();
    bool ApplyTimeouts();  // m_ct to the open port (any thread)
    ByteRead ReadOneByte(char& byte);
    void WakeReader();     // any thread: a read that waits returns now
    bool CloseDevice();

    std::mutex m_waitLock;  // the device as other threads reach it
#ifdef _WIN32
    void* m_hReadDone = nullptr;  // event of the read in progress
    void* m_hWake = nullptr;      // set by WakeReader
#else
    bool WaitForBytes();
    uint32_t ReadWaitMs() const;
    void KeepPortError(QSerialPort& port);

    QEventLoop* m_pWaitLoop = nullptr;  // the wait in progress, for WakeReader
    bool m_bPortFailed = false;
#endif
};
