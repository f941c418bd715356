/*
 * Reads a serial line byte by byte and assembles lines that end in CR, on top of device calls
 * implemented once per system. Open starts from a closed port, opens the device, applies the
 * stored settings and sets the timeouts again, after which ReadLine can run. The timeouts are
 * atomics shared with other threads: a change is stored first and then wakes a waiting read, which
 * goes on with the new values. When the log has a base path, settings and received bytes are
 * written there too.
 */
#include "intake/CxComPort.h"

#include "intake/CComoneterm.h"
#include "intake/CPortMap.h"
#include "base/SystemErrorText.h"

#include <chrono>
#include <cstdio>
#include <thread>

#ifndef _WIN32
#include <QSerialPort>  // for m_hPort's end
#endif

namespace {

// The steady clock's milliseconds cut to 32 bits. The count wraps after about 49.7 days, so ticks
// may only be compared by unsigned subtraction, which stays right across the wrap.
uint32_t Tick()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PauseMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const char* ControlName(unsigned char byte)
{
    switch (byte) {
    case 0x02: return "@SX";
    case 0x03: return "@EX";
    case 0x04: return "@ET";
    case 0x05: return "@EQ";
    case 0x06: return "@AK";
    case 0x0A: return "@LF";
    case 0x0D: return "@CR";
    case 0x10: return "@DE";
    case 0x15: return "@NK";
    case 0x17: return "@EB";
    default: return "   ";
    }
}

// A half-width katakana byte of code page 932 (0xA1 ... 0xDF) as UTF-8,
// since the log is UTF-8: U+FF61 ... U+FF9F.
std::string HalfWidthKatakana(unsigned char byte)
{
    // Example: 0xB1 gives U+FF71, which the three-byte pattern below turns into EF BD B1.
    const unsigned code = 0xFF61 + (byte - 0xA1);
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

}  // namespace

CxComPort::CxComPort()
{
    SetCommTimeouts(kMaxDword, 10, 1000, 1000, 1000);
}

CxComPort::~CxComPort()
{
    Close();
}

std::string CxComPort::DeviceName() const
{
    return m_strDevice.empty() ? CPortMap::DeviceName(m_nPort) : m_strDevice;
}

std::string CxComPort::SystemErrorText(uint32_t code)
{
    return ::SystemErrorText(code);
}

std::string CxComPort::LastErrorText() const
{
    char text[512];
    // Error 31 ends in "hex(1F),dec(31)". The numbers come last, so a system text that fills the
    // 512 bytes would push them out.
    std::snprintf(text, sizeof text, "%sｴﾗｰNo:hex(%X),dec(%lu)", SystemErrorText(m_dwLastError).c_str(),
                  m_dwLastError, static_cast<unsigned long>(m_dwLastError));
    return text;
}

bool CxComPort::Open()
{
    Close();
    const std::string name = DeviceName();
    if (LoggingOn())
        m_log.Printf("port open %s", name.c_str());
    if (!OpenDevice(name))
        return false;
    const bool software = m_nFlow == 2;
    // Logged before the settings are applied, so the log shows them even when the device refuses
    // them.
    LogSettings(software, software);
    if (!ApplySettings() || !SetCommTimeouts(kMaxDword, 10, 1000, 1000, 1000)) {
        // CloseDevice may store an error of its own, so the one that explains the failure is kept
        // across it.
        const uint32_t error = m_dwLastError;
        CloseDevice();
        m_dwLastError = error;
        return false;
    }
    // Set only once the device is configured, so IsOpen on another thread never reports a
    // half-opened port.
    m_bOpen = true;
    // Replaces the 1 ms that Close left behind; without it ReadLine would give up almost at once.
    SetLineTimeout(5000);
    return true;
}

void CxComPort::Configure(const CComSettings& settings)
{
    m_nPort = settings.m_nComPort;
    m_nBaud = settings.m_nBaudRate;
    m_nByteSize = settings.m_nDataBits;
    m_nStopBits = settings.m_nStopBits;
    m_nParity = settings.m_nParity;
    m_nFlow = settings.m_nFlowCtrl;
}

void CxComPort::LogSettings(bool outX, bool inX)
{
    if (!LoggingOn())
        return;
    // The first Parity is just on or off, the second the setting itself: even parity (2) logs 1
    // and then 2.
    m_log.Printf("BaudRate[%ld ], Parity[%ld], OutX[%d], InX[%d], ByteSize[%ld], Parity[%ld], StopBits[%ld]",
                 static_cast<long>(m_nBaud), static_cast<long>(m_nParity != 0), int(outX), int(inX),
                 static_cast<long>(m_nByteSize), static_cast<long>(m_nParity), static_cast<long>(m_nStopBits));
}

bool CxComPort::Close()
{
    // Shortening the timeouts before the device goes also wakes a read that is still waiting.
    SetCommTimeouts(1, 1, 1, 1, 1);
    SetLineTimeout(1);
    m_bOpen = false;
    return CloseDevice();
}

bool CxComPort::SetCommTimeouts(uint32_t readInterval, uint32_t readMultiplier, uint32_t readConstant,
                                uint32_t writeMultiplier, uint32_t writeConstant)
{
    const uint32_t values[5] = {readInterval, readMultiplier, readConstant, writeMultiplier, writeConstant};
    for (int i = 0; i < 5; ++i)
        m_ct[i] = values[i];
    // The wake must follow the stores, or the reader could start its next wait with the old
    // values. It happens even when the device refuses the timeouts.
    const bool applied = ApplyTimeouts();
    WakeReader();
    return applied;
}

void CxComPort::SetLineTimeout(int32_t ms)
{
    if (LoggingOn())
        m_log.Printf("SetTimeout[%ld]", static_cast<long>(ms));
    m_nLineTimeout = ms;
    WakeReader();
}

CxComPort::ReadResult CxComPort::ReadLine(char* buf, int* pLen)
{
    // Built anew for each call, so matching starts afresh with each line.
    CComoneterms terms({CComoneterm("\r")});
    *pLen = 0;
    uint32_t lastByte = Tick();
    ReadResult result = kLine;
    for (;;) {
        char byte = 0;
        const ByteRead read = ReadOneByte(byte);
        if (read == ByteRead::kFailed) {
            result = kReadError;
            break;
        }
        if (read == ByteRead::kNone) {
            PauseMs(1);
            // The limit is loaded on each pass, so SetLineTimeout also acts on a line in progress.
            // A limit of -1 becomes 4294967295, which no tick difference can exceed, hence the
            // endless wait. Bytes received before a timeout stay in buf, counted by *pLen.
            if (Tick() - lastByte > static_cast<uint32_t>(m_nLineTimeout.load())) {
                result = kTimeout;
                break;
            }
            continue;
        }
        buf[(*pLen)++] = byte;
        // Restarting the clock here makes the limit apply to the silence between bytes, not to the
        // whole line.
        lastByte = Tick();
        // Tested before the length, so a CR that arrives as byte 1000 still completes the line
        // instead of giving kTooLong.
        if (terms.Match(byte)) {
            if (*pLen < kMaxLine)
                buf[*pLen] = '\0';
            result = kLine;
            break;
        }
        if (*pLen >= kMaxLine) {
            result = kTooLong;
            break;
        }
    }
    if (LoggingOn())
        LogHexDump(buf, *pLen);
    return result;
}

std::string CxComPort::HexLine(const char* bytes, int n)
{
    std::string line;
    char hex[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(bytes[i]));
        line += hex;
    }
    return line;
}

std::string CxComPort::CharLine(const char* bytes, int n)
{
    // Each byte takes three columns, the width of one code in HexLine, so both log lines keep the
    // same spacing.
    std::string line(36, ' ');
    for (int i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte <= 0x7E)
            line += std::string{' ', static_cast<char>(byte), ' '};
        else if (byte >= 0xA1 && byte <= 0xDF)
            line += ' ' + HalfWidthKatakana(byte) + ' ';
        else
            line += ControlName(byte);
    }
    return line;
}

void CxComPort::LogHexDump(const char* bytes, int n)
{
    if (n <= 0)
        return;
    m_log.Write("**>", true, false);
    m_log.Write(HexLine(bytes, n), false, true);
    m_log.Write(CharLine(bytes, n), false, true);
}
