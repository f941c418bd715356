/*
 * Exchanges framed messages with a relay on the loopback address. A request is a kind byte, a
 * four-byte length and the bytes; an answer is a length and the bytes. The connection made by the
 * constructor serves each Ask, which sends one request and reads its whole answer, so calls on one
 * object must not overlap. A failed connect, send or receive throws.
 */
#include "tests/common/HostRelay.h"

#include <winsock2.h>

#include <cstdlib>
#include <stdexcept>

namespace {

std::string Length(std::size_t size)
{
    // High byte first: a size of 258 becomes 0, 0, 1, 2.
    const auto n = static_cast<uint32_t>(size);
    return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}

}  // namespace

HostRelay::HostRelay()
{
    const char* port = std::getenv("KVZ_HOST_RELAY");
    if (!port)
        throw std::runtime_error("no host relay: run the test program under tests/windows/host_relay.py");
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    m_socket = static_cast<std::uintptr_t>(s);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(static_cast<u_short>(std::atoi(port)));
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("the host relay does not answer");
}

HostRelay::~HostRelay()
{
    ::closesocket(static_cast<SOCKET>(m_socket));
    ::WSACleanup();
}

std::string HostRelay::Ask(char kind, const std::string& bytes) const
{
    Send(std::string{kind} + Length(bytes.size()) + bytes);
    const std::string length = Receive(4);
    // Through uint8_t first: where char is signed, a byte such as 0x80 would widen to a negative
    // value and set the higher bits.
    const uint32_t size = (uint32_t(uint8_t(length[0])) << 24) | (uint32_t(uint8_t(length[1])) << 16) |
                          (uint32_t(uint8_t(length[2])) << 8) | uint32_t(uint8_t(length[3]));
    return Receive(size);
}

void HostRelay::Send(const std::string& bytes) const
{
    if (::send(static_cast<SOCKET>(m_socket), bytes.data(), static_cast<int>(bytes.size()), 0) !=
        static_cast<int>(bytes.size()))
        throw std::runtime_error("host relay: request not sent");
}

std::string HostRelay::Receive(std::size_t size) const
{
    std::string bytes(size, '\0');
    // recv may deliver only part of what was asked for, so it is repeated until size bytes are in;
    // 0 means the relay closed the connection.
    for (std::size_t done = 0; done < size;) {
        const int n = ::recv(static_cast<SOCKET>(m_socket), bytes.data() + done, static_cast<int>(size - done), 0);
        if (n <= 0)
            throw std::runtime_error("host relay: no answer");
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}
