#pragma once
// The recorder's end of a pseudo-terminal: tests open the other end as a
// serial port (its Device()) and write the recorder's output into this one.
//
// POSIX: the test's own pseudo-terminal. Windows (under wine): a program
// there cannot open one, so tests/windows/pty_relay.py, which runs the test
// program, opens it, links a wine COM port to it and passes on what the
// test sends (KVZ_PTY_RELAY names the relay's local port).
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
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
    std::string m_device;
#ifdef _WIN32
    std::string Ask(char kind, const std::string& bytes, bool line) const;

    SOCKET m_relay = INVALID_SOCKET;
#else
    int m_master = -1;
    int m_slave = -1;
#endif
};

#ifdef _WIN32
inline PtyRecorder::PtyRecorder()
{
    const char* port = std::getenv("KVZ_PTY_RELAY");
    if (!port)
        throw std::runtime_error("no pseudo-terminal relay: run the test program under tests/windows/pty_relay.py");
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    m_relay = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(static_cast<u_short>(std::atoi(port)));
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(m_relay, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("the pseudo-terminal relay does not answer");
    char c = 0;
    while (::recv(m_relay, &c, 1, 0) == 1 && c != '\n')
        m_device += c;
}

inline PtyRecorder::~PtyRecorder()
{
    ::closesocket(m_relay);
    ::WSACleanup();
}

// One request; its answer is a byte or a line.
inline std::string PtyRecorder::Ask(char kind, const std::string& bytes, bool line) const
{
    const auto size = static_cast<uint32_t>(bytes.size());
    const char head[5] = {kind, static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                          static_cast<char>(size >> 8), static_cast<char>(size)};
    const std::string request = std::string(head, 5) + bytes;
    if (::send(m_relay, request.data(), static_cast<int>(request.size()), 0) != static_cast<int>(request.size()))
        throw std::runtime_error("pty relay: request not sent");
    std::string answer;
    char c = 0;
    while (::recv(m_relay, &c, 1, 0) == 1) {
        if (line && c == '\n')
            return answer;
        answer += c;
        if (!line)
            return answer;
    }
    throw std::runtime_error("pty relay: no answer");
}

inline void PtyRecorder::Send(const std::string& bytes)
{
    Ask('D', bytes, false);
}

inline LineSettings PtyRecorder::Settings() const
{
    std::istringstream line(Ask('S', "", true));
    LineSettings s;
    line >> s.baud >> s.dataBits >> s.parityOdd >> s.parityStick >> s.twoStopBits >> s.rtsCts >> s.xonXoffOut >>
        s.xonXoffIn;
    return s;
}

inline void PtyRecorder::Hangup()
{
    Ask('H', "", false);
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
