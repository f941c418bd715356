#pragma once
// The recorder's end of a pseudo-terminal: tests open the slave as a serial
// port and write the recorder's output into the master.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

// How soon a read that is cut short must return: far below the 5 s line
// timeout it saves, far above what a busy or instrumented machine needs to
// wake a thread.
inline constexpr std::chrono::milliseconds kCutShortWithin{1000};

class PtyRecorder {
public:
    PtyRecorder()
    {
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        m_device = name;
    }
    ~PtyRecorder()
    {
        Hangup();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    PtyRecorder(const PtyRecorder&) = delete;
    PtyRecorder& operator=(const PtyRecorder&) = delete;

    const std::string& Device() const { return m_device; }

    void Send(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                throw std::runtime_error("pty write failed");
            done += static_cast<size_t>(n);
        }
    }

    void SendAfter(int ms, const std::string& bytes)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        Send(bytes);
    }

    // The recorder vanishes: the master side closes.
    void Hangup()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    // Lets the port be the only user of the slave, so a hangup reaches it.
    void ReleaseSlave()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        m_slave = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_device;
};
