#pragma once
// The far end of the TSL listener in tests: plain sockets as another program opens them (with
// Windows Sockets' types where the test runs on Windows), bound to a loopback address of its
// choice so that one test can play several hosts, and v5.0 packets as a switcher sends them.
#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "platform/stream_socket.h"
#include "platform/wait.h"

namespace kx::service::test {

using Bytes = std::vector<std::uint8_t>;

#ifdef _WIN32
using RawSocket = SOCKET;
inline void CloseRaw(RawSocket s) {
    closesocket(s);
}
#else
using RawSocket = int;
inline void CloseRaw(RawSocket s) {
    close(s);
}
#endif

inline long SendRaw(RawSocket s, const std::uint8_t* data, std::size_t len) {
    return static_cast<long>(
        send(s, reinterpret_cast<const char*>(data), static_cast<int>(len), 0));
}
inline bool SendWhole(RawSocket s, const Bytes& bytes) {
    return SendRaw(s, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
}

inline sockaddr_in SocketAddress(std::uint32_t ip, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ip);
    return a;
}

// A socket of `type` bound to `from_ip`, any port.
inline RawSocket RawFrom(int type, std::uint32_t from_ip) {
    const RawSocket s = socket(AF_INET, type, 0);
    const sockaddr_in local = SocketAddress(from_ip, 0);
    bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    return s;
}

// A TCP connection from `from_ip` to `to_ip`:`port`; closed and -1 when it is refused.
inline RawSocket ConnectFrom(std::uint32_t from_ip, std::uint32_t to_ip, std::uint16_t port) {
    const RawSocket s = RawFrom(SOCK_STREAM, from_ip);
    const sockaddr_in to = SocketAddress(to_ip, port);
    if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return s;
    CloseRaw(s);
    return static_cast<RawSocket>(-1);
}

inline void SendDatagram(RawSocket s, const Bytes& bytes, std::uint32_t to_ip, std::uint16_t port) {
    const sockaddr_in to = SocketAddress(to_ip, port);
    sendto(s, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
           reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// True when the listener has closed this connection within `ms`.
inline bool ClosedByListener(RawSocket s, std::uint32_t ms) {
    const auto handle = static_cast<platform::SocketHandle>(s);
    std::uint8_t byte = 0;
    return platform::WaitReadable(handle, ms) && platform::Recv(handle, &byte, 1) <= 0;
}

// v5.0 packet, screen 0, one display message with ASCII text.
inline Bytes V50(std::uint16_t index, std::uint16_t control, const std::string& text) {
    const auto length = static_cast<std::uint16_t>(text.size());
    const auto pbc = static_cast<std::uint16_t>(4 + 6 + length);
    Bytes p = {static_cast<std::uint8_t>(pbc),
               static_cast<std::uint8_t>(pbc >> 8),
               0x00,
               0x00,
               0x00,
               0x00,
               static_cast<std::uint8_t>(index),
               static_cast<std::uint8_t>(index >> 8),
               static_cast<std::uint8_t>(control),
               static_cast<std::uint8_t>(control >> 8),
               static_cast<std::uint8_t>(length),
               static_cast<std::uint8_t>(length >> 8)};
    p.insert(p.end(), text.begin(), text.end());
    return p;
}

// As a packet goes over TCP: DLE STX first (texts here hold no 0xFE to double).
inline Bytes Streamed(const Bytes& packet) {
    Bytes wire = {0xFE, 0x02};
    wire.insert(wire.end(), packet.begin(), packet.end());
    return wire;
}

} // namespace kx::service::test
