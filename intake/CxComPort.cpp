#include "intake/CxComPort.h"

#include "intake/CComoneterm.h"
#include "intake/CPortMap.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

namespace {

uint32_t Tick()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PauseMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The error code behind a failing port call. Qt keeps only its own error kind
// and the system's text; errno is taken when its text is the one Qt reported
// (so it is the cause and not a leftover), otherwise the kind's usual code.
uint32_t SystemErrorOf(const QSerialPort& port, int savedErrno)
{
    if (savedErrno != 0 && port.errorString() == QString::fromStdString(CxComPort::SystemErrorText(savedErrno)))
        return static_cast<uint32_t>(savedErrno);
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return ENOENT;
    case QSerialPort::PermissionError:
        return EACCES;
    case QSerialPort::OpenError:
        return EBUSY;
    case QSerialPort::UnsupportedOperationError:
        return EINVAL;
    case QSerialPort::TimeoutError:
        return ETIMEDOUT;
    default:
        return EIO;
    }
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
    const unsigned code = 0xFF61 + (byte - 0xA1);
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

QSerialPort::Parity ParityOf(int32_t parity)
{
    switch (parity) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::FlowControl FlowOf(int32_t flow)
{
    switch (flow) {
    case 1: return QSerialPort::HardwareControl;
    case 2: return QSerialPort::SoftwareControl;
    default: return QSerialPort::NoFlowControl;
    }
}

QSerialPort::StopBits StopBitsOf(int32_t stopBits)
{
    switch (stopBits) {
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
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
    return std::system_category().message(static_cast<int>(code));
}

std::string CxComPort::LastErrorText() const
{
    char text[512];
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
    if (name.empty()) {
        m_dwLastError = ENOENT;
        return false;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(QString::fromStdString(name));
    errno = 0;
    // Read-only: the recorder is only listened to.
    if (!port->open(QIODevice::ReadOnly)) {
        m_dwLastError = SystemErrorOf(*port, errno);
        return false;
    }
    if (!ApplySettings(*port)) {
        port->close();
        return false;
    }
    m_hPort = std::move(port);
    m_bOpen = true;
    m_bPortFailed = false;
    SetCommTimeouts(kMaxDword, 10, 1000, 1000, 1000);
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

bool CxComPort::ApplySettings(QSerialPort& port)
{
    const bool software = m_nFlow == 2;
    LogSettings(software, software);
    if (m_nByteSize < QSerialPort::Data5 || m_nByteSize > QSerialPort::Data8 || m_nBaud <= 0) {
        m_dwLastError = EINVAL;
        return false;
    }
    errno = 0;
    bool ok = port.setBaudRate(m_nBaud) && port.setDataBits(static_cast<QSerialPort::DataBits>(m_nByteSize)) &&
              port.setParity(ParityOf(m_nParity)) && port.setFlowControl(FlowOf(m_nFlow));
    // Where the system has no 1.5 stop bits, 2 receives the same frames:
    // a receiver only checks the first stop bit.
    ok = ok && (port.setStopBits(StopBitsOf(m_nStopBits)) ||
                (m_nStopBits == 1 && port.setStopBits(QSerialPort::TwoStop)));
    if (!ok)
        m_dwLastError = SystemErrorOf(port, errno);
    return ok;
}

void CxComPort::LogSettings(bool outX, bool inX)
{
    if (!LoggingOn())
        return;
    m_log.Printf("BaudRate[%ld ], Parity[%ld], OutX[%d], InX[%d], ByteSize[%ld], Parity[%ld], StopBits[%ld]",
                 static_cast<long>(m_nBaud), static_cast<long>(m_nParity != 0), int(outX), int(inX),
                 static_cast<long>(m_nByteSize), static_cast<long>(m_nParity), static_cast<long>(m_nStopBits));
}

bool CxComPort::Close()
{
    SetCommTimeouts(1, 1, 1, 1, 1);
    SetLineTimeout(1);
    if (!m_hPort)
        return true;
    m_hPort->clear();
    m_hPort->close();
    m_bOpen = false;
    m_hPort.reset();
    return true;
}

bool CxComPort::SetCommTimeouts(uint32_t readInterval, uint32_t readMultiplier, uint32_t readConstant,
                                uint32_t writeMultiplier, uint32_t writeConstant)
{
    const uint32_t values[5] = {readInterval, readMultiplier, readConstant, writeMultiplier, writeConstant};
    for (int i = 0; i < 5; ++i)
        m_ct[i] = values[i];
    WakeReader();
    return true;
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
            if (Tick() - lastByte > static_cast<uint32_t>(m_nLineTimeout.load())) {
                result = kTimeout;
                break;
            }
            continue;
        }
        buf[(*pLen)++] = byte;
        lastByte = Tick();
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

CxComPort::ByteRead CxComPort::ReadOneByte(char& byte)
{
    if (!m_hPort) {
        m_dwLastError = EBADF;
        return ByteRead::kFailed;
    }
    if (m_hPort->bytesAvailable() == 0 && !m_bPortFailed)
        WaitForBytes();
    if (m_hPort->bytesAvailable() > 0 && m_hPort->getChar(&byte))
        return ByteRead::kByte;
    return m_bPortFailed ? ByteRead::kFailed : ByteRead::kNone;
}

// Serves the port's notifications until bytes arrive, the port fails, the
// read timeout passes or another thread changes a timeout.
bool CxComPort::WaitForBytes()
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_hPort.get(), &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(m_hPort.get(), &QSerialPort::errorOccurred, &loop, [this, &loop](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
            return;
        KeepPortError(*m_hPort);
        loop.quit();
    });
    {
        std::lock_guard lock(m_waitLock);
        m_pWaitLoop = &loop;
        timer.start(static_cast<int>(std::min<uint32_t>(ReadWaitMs(), INT32_MAX)));
    }
    loop.exec();
    std::lock_guard lock(m_waitLock);
    m_pWaitLoop = nullptr;
    return m_hPort->bytesAvailable() > 0;
}

uint32_t CxComPort::ReadWaitMs() const
{
    if (m_ct[0] == kMaxDword && m_ct[1] == 0 && m_ct[2] == 0)
        return 0;
    const uint64_t total = uint64_t(m_ct[1]) + m_ct[2];
    return static_cast<uint32_t>(std::min<uint64_t>(total, kMaxDword));
}

void CxComPort::WakeReader()
{
    std::lock_guard lock(m_waitLock);
    if (m_pWaitLoop)
        QMetaObject::invokeMethod(m_pWaitLoop, &QEventLoop::quit, Qt::QueuedConnection);
}

void CxComPort::KeepPortError(QSerialPort& port)
{
    m_dwLastError = SystemErrorOf(port, errno);
    m_bPortFailed = true;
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
