#include "intake/CxComPort.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <cerrno>

// The device through QSerialPort, whose notifications a local event loop of
// the reading thread serves while a read waits.

namespace {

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

// POSIX serial lines have no 1.5 stop bits (QSerialPort would quietly set
// one); 2 receive the same frames, as a receiver checks the first stop bit.
QSerialPort::StopBits StopBitsOf(int32_t stopBits)
{
    return stopBits == 1 || stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

}  // namespace

bool CxComPort::OpenDevice(const std::string& name)
{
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
    m_hPort = std::move(port);
    m_bPortFailed = false;
    return true;
}

bool CxComPort::ApplySettings()
{
    QSerialPort& port = *m_hPort;
    if (m_nByteSize < QSerialPort::Data5 || m_nByteSize > QSerialPort::Data8 || m_nBaud <= 0) {
        m_dwLastError = EINVAL;
        return false;
    }
    errno = 0;
    const bool ok = port.setBaudRate(m_nBaud) &&
                    port.setDataBits(static_cast<QSerialPort::DataBits>(m_nByteSize)) &&
                    port.setParity(ParityOf(m_nParity)) && port.setFlowControl(FlowOf(m_nFlow)) &&
                    port.setStopBits(StopBitsOf(m_nStopBits));
    if (!ok)
        m_dwLastError = SystemErrorOf(port, errno);
    return ok;
}

// The read timeouts take effect in ReadWaitMs at the next wait.
bool CxComPort::ApplyTimeouts()
{
    return true;
}

bool CxComPort::CloseDevice()
{
    if (!m_hPort)
        return true;
    m_hPort->clear();
    m_hPort->close();
    m_hPort.reset();
    return true;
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
