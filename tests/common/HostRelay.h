#pragma once
// A Windows test program's line to the Linux host it runs on under wine:
// tests/windows/host_relay.py, which runs the program, answers requests
// over a local socket (KVZ_HOST_RELAY names its port): a serial port backed
// by a pseudo-terminal, and the host's programs (see the relay for the
// requests). Windows only.
#include <winsock2.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

class HostRelay {
public:
    HostRelay()
    {
        const char* port = std::getenv("KVZ_HOST_RELAY");
        if (!port)
            throw std::runtime_error("no host relay: run the test program under tests/windows/host_relay.py");
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = ::htons(static_cast<u_short>(std::atoi(port)));
        address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("the host relay does not answer");
    }
    ~HostRelay()
    {
        ::closesocket(m_socket);
        ::WSACleanup();
    }
    HostRelay(const HostRelay&) = delete;
    HostRelay& operator=(const HostRelay&) = delete;

    // One request of that kind; its answer.
    std::string Ask(char kind, const std::string& bytes = {}) const
    {
        Send(std::string{kind} + Length(bytes.size()) + bytes);
        const std::string length = Receive(4);
        const uint32_t size = (uint32_t(uint8_t(length[0])) << 24) | (uint32_t(uint8_t(length[1])) << 16) |
                              (uint32_t(uint8_t(length[2])) << 8) | uint32_t(uint8_t(length[3]));
        return Receive(size);
    }

private:
    static std::string Length(std::size_t size)
    {
        const auto n = static_cast<uint32_t>(size);
        return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    }
    void Send(const std::string& bytes) const
    {
        if (::send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0) != static_cast<int>(bytes.size()))
            throw std::runtime_error("host relay: request not sent");
    }
    std::string Receive(std::size_t size) const
    {
        std::string bytes(size, '\0');
        for (std::size_t done = 0; done < size;) {
            const int n = ::recv(m_socket, bytes.data() + done, static_cast<int>(size - done), 0);
            if (n <= 0)
                throw std::runtime_error("host relay: no answer");
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }

    SOCKET m_socket = INVALID_SOCKET;
};
