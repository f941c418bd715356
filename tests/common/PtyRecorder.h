#pragma once
// The recorder's end of a pseudo-terminal: tests open the other end as a
// serial port (its Device()) and write the recorder's output into this one.
//
// POSIX: the test's own pseudo-terminal. Windows (under wine): a program
// there cannot open one, so the host relay (tests/common/HostRelay.h) opens
// it, links a wine COM port to it and passes on what the test sends.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#ifdef _WIN32
#include "tests/common/HostRelay.h"
#else
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

// How soon a read that is cut short must return: far below the 5 s line
// timeout it saves, far above what a busy or instrumented machine needs to
// wake a thread.
inline constexpr std::chrono::milliseconds kCutShortWithin{1000};

// The line settings the port has given the pseudo-terminal. A pseudo-terminal
// keeps no parity enable bit, so the parity shows in its odd and stick bits:
// none (neither), odd (odd), even (neither), mark (both), space (stick).
struct LineSettings {
    int baud = 0;
    int dataBits = 0;
    bool parityOdd = false;
    bool parityStick = false;
    bool twoStopBits = false;
    bool rtsCts = false;
    bool xonXoffOut = false;
    bool xonXoffIn = false;
};

class PtyRecorder {
public:
    PtyRecorder();
    ~PtyRecorder();
    PtyRecorder(const PtyRecorder&) = delete;
    PtyRecorder& operator=(const PtyRecorder&) = delete;

    const std::string& Device() const { return m_device; }
    void Send(const std::string& bytes);
    void SendAfter(int ms, const std::string& bytes)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        Send(bytes);
    }
    LineSettings Settings() const;
    // The recorder vanishes: this end closes.
    void Hangup();
    // Lets the port be the only user of its end, so a hangup reaches it
    // (under wine the relay keeps it, and wine reports no hangup anyway).
    void ReleaseSlave();

private:
#ifdef _WIN32
    HostRelay m_relay;  // before m_device, which it names
#else
    int m_master = -1;
    int m_slave = -1;
#endif
    std::string m_device;
};

#ifdef _WIN32
inline PtyRecorder::PtyRecorder() : m_device(m_relay.Ask('P')) {}

inline PtyRecorder::~PtyRecorder() = default;

inline void PtyRecorder::Send(const std::string& bytes)
{
    m_relay.Ask('D', bytes);
}

inline LineSettings PtyRecorder::Settings() const
{
    std::istringstream line(m_relay.Ask('S'));
    LineSettings s;
    line >> s.baud >> s.dataBits >> s.parityOdd >> s.parityStick >> s.twoStopBits >> s.rtsCts >> s.xonXoffOut >>
        s.xonXoffIn;
    return s;
}

inline void PtyRecorder::Hangup()
{
    m_relay.Ask('H');
}

inline void PtyRecorder::ReleaseSlave() {}
#else
inline PtyRecorder::PtyRecorder()
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    m_device = name;
}

inline PtyRecorder::~PtyRecorder()
{
    Hangup();
    if (m_slave >= 0)
        ::close(m_slave);
}

inline void PtyRecorder::Send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("pty write failed");
        done += static_cast<size_t>(n);
    }
}

inline LineSettings PtyRecorder::Settings() const
{
    termios t{};
    if (::tcgetattr(m_master, &t) != 0)
        throw std::runtime_error("tcgetattr failed");
    const struct {
        speed_t code;
        int baud;
    } speeds[] = {{B110, 110}, {B300, 300}, {B600, 600}, {B1200, 1200}, {B2400, 2400}, {B4800, 4800},
                  {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
                  {B230400, 230400}};
    LineSettings s;
    for (const auto& speed : speeds) {
        if (cfgetispeed(&t) == speed.code)
            s.baud = speed.baud;
    }
    const tcflag_t size = t.c_cflag & CSIZE;
    s.dataBits = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    s.parityOdd = (t.c_cflag & PARODD) != 0;
    s.parityStick = (t.c_cflag & CMSPAR) != 0;
    s.twoStopBits = (t.c_cflag & CSTOPB) != 0;
    s.rtsCts = (t.c_cflag & CRTSCTS) != 0;
    s.xonXoffOut = (t.c_iflag & IXON) != 0;
    s.xonXoffIn = (t.c_iflag & IXOFF) != 0;
    return s;
}

inline void PtyRecorder::Hangup()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

inline void PtyRecorder::ReleaseSlave()
{
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}
#endif
