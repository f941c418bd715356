#pragma once
// A Windows test program's line to the Linux host it runs on under wine:
// tests/windows/host_relay.py, which runs the program, answers requests
// over a local socket (KVZ_HOST_RELAY names its port): a serial port backed
// by a pseudo-terminal, and the host's programs (see the relay for the
// requests). Windows only. The socket calls stay in HostRelay.cpp, so the
// tests that include this never see the Windows API's macros (DrawText...).
#include <cstddef>
#include <cstdint>
#include <string>

class HostRelay {
public:
    HostRelay();
    ~HostRelay();
    HostRelay(const HostRelay&) = delete;
    HostRelay& operator=(const HostRelay&) = delete;

    // One request of that kind; its answer.
    std::string Ask(char kind, const std::string& bytes = {}) const;

private:
    void Send(const std::string& bytes) const;
    std::string Receive(std::size_t size) const;

    std::uintptr_t m_socket;  // a SOCKET
};
