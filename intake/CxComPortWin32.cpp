#include "intake/CxComPort.h"

#include "base/Utf8Path.h"

#include <windows.h>

// The device through Win32 serial communication. The port is opened for
// overlapped reads so that a read waiting for its timeouts can be woken by
// another thread: a pending synchronous read keeps the timeouts it started
// with, so a stop would wait for them to run out. Each read is still one
// byte, bounded by the port's timeouts.

bool CxComPort::OpenDevice(const std::string& name)
{
    if (name.empty()) {
        m_dwLastError = ERROR_FILE_NOT_FOUND;
        return false;
    }
    const HANDLE port = ::CreateFileW(PathFromUtf8(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        m_dwLastError = ::GetLastError();
        return false;
    }
    std::lock_guard lock(m_waitLock);
    m_hPort = port;
    m_hReadDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hWake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return true;
}

// The six settings into the port's DCB; every other flag stays as the port
// reported it, except that the hardware handshake (RTS/CTS) is on exactly
// when flow control 1 asks for it, as on other systems.
bool CxComPort::ApplySettings()
{
    if (m_nByteSize < 5 || m_nByteSize > 8 || m_nBaud <= 0) {
        m_dwLastError = ERROR_INVALID_PARAMETER;
        return false;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(m_hPort, &dcb)) {
        m_dwLastError = ::GetLastError();
        return false;
    }
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = static_cast<DWORD>(m_nBaud);
    dcb.ByteSize = static_cast<BYTE>(m_nByteSize);
    dcb.Parity = static_cast<BYTE>(m_nParity);
    // Serial drivers take 1.5 stop bits with 5 data bits only; elsewhere 2
    // receive the same frames, as a receiver checks the first stop bit.
    const bool noHalves = m_nStopBits == ONE5STOPBITS && m_nByteSize != 5;
    dcb.StopBits = static_cast<BYTE>(noHalves ? TWOSTOPBITS : m_nStopBits);
    dcb.fParity = m_nParity != 0;
    const bool software = m_nFlow == 2;
    const bool hardware = m_nFlow == 1;
    dcb.fOutX = software;
    dcb.fInX = software;
    dcb.fOutxCtsFlow = hardware;
    if (hardware)
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    else if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE)
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!::SetCommState(m_hPort, &dcb)) {
        m_dwLastError = ::GetLastError();
        return false;
    }
    return true;
}

bool CxComPort::ApplyTimeouts()
{
    std::lock_guard lock(m_waitLock);
    if (!m_hPort)
        return true;
    COMMTIMEOUTS timeouts{m_ct[0], m_ct[1], m_ct[2], m_ct[3], m_ct[4]};
    if (::SetCommTimeouts(m_hPort, &timeouts))
        return true;
    m_dwLastError = ::GetLastError();
    return false;
}

CxComPort::ByteRead CxComPort::ReadOneByte(char& byte)
{
    if (!m_hPort) {
        m_dwLastError = ERROR_INVALID_HANDLE;
        return ByteRead::kFailed;
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_hReadDone;
    DWORD got = 0;
    if (!::ReadFile(m_hPort, &byte, 1, &got, &overlapped)) {
        if (::GetLastError() != ERROR_IO_PENDING) {
            m_dwLastError = ::GetLastError();
            return ByteRead::kFailed;
        }
        const HANDLE events[] = {m_hReadDone, m_hWake};
        if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
            ::CancelIo(m_hPort);
        if (!::GetOverlappedResult(m_hPort, &overlapped, &got, TRUE)) {
            const DWORD error = ::GetLastError();
            // Cancelled by a wake, or timed out (wine reports an overlapped
            // read's timeout as an error). A line error aborts reads until it
            // is cleared, where the port asks for that.
            if (error == ERROR_OPERATION_ABORTED || error == ERROR_TIMEOUT) {
                ::ClearCommError(m_hPort, nullptr, nullptr);
                return ByteRead::kNone;
            }
            m_dwLastError = error;
            return ByteRead::kFailed;
        }
    }
    return got == 1 ? ByteRead::kByte : ByteRead::kNone;
}

void CxComPort::WakeReader()
{
    std::lock_guard lock(m_waitLock);
    if (m_hWake)
        ::SetEvent(m_hWake);
}

bool CxComPort::CloseDevice()
{
    std::lock_guard lock(m_waitLock);
    if (!m_hPort)
        return true;
    ::PurgeComm(m_hPort, PURGE_RXABORT | PURGE_TXABORT);
    const bool closed = ::CloseHandle(m_hPort) != 0;
    if (!closed)
        m_dwLastError = ::GetLastError();
    ::CloseHandle(m_hReadDone);
    ::CloseHandle(m_hWake);
    m_hPort = nullptr;
    m_hReadDone = nullptr;
    m_hWake = nullptr;
    return closed;
}
