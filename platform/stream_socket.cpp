/*
 * Wraps the BSD and Windows socket calls for a TCP listener: OpenTcpListener creates, binds and
 * listens, Accept hands out each waiting connection with its peer address, Recv reads from a
 * connection, and EnableKeepAlive sets its probing. Each call reports failure as kNoSocket, -1 or
 * false rather than as an error code.
 */
#include "platform/stream_socket.h"

#ifdef _WIN32
#include <winsock2.h>

#include <mstcpip.h> // after winsock2.h, whose types it uses
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kx::platform {
namespace {

constexpr int kBacklog = 8;
#ifdef _WIN32
constexpr unsigned kWindowsProbeCount = 10;
#endif

// Windows marks a failed socket with INVALID_SOCKET; elsewhere any negative descriptor is a
// failure.
bool IsValid(SocketHandle s) {
#ifdef _WIN32
    return s != static_cast<SocketHandle>(INVALID_SOCKET);
#else
    return s >= 0;
#endif
}

} // namespace

SocketHandle OpenTcpListener(Endpoint local) {
    const SocketHandle s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (!IsValid(s))
        return kNoSocket;
#ifndef _WIN32
    // A restarted service must not wait for the old connections' TIME_WAIT to end.
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
    // A failed bind or listen closes the socket here, so the caller never holds a half-opened one.
    if (!Bind(s, local) || listen(s, kBacklog) != 0) {
        CloseSocket(s);
        return kNoSocket;
    }
    return s;
}

SocketHandle Accept(SocketHandle listener, Endpoint* from) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    const SocketHandle s = accept(listener, reinterpret_cast<sockaddr*>(&sa), &len);
    if (!IsValid(s))
        return kNoSocket;
    if (from != nullptr) {
        from->ip = ntohl(sa.sin_addr.s_addr);
        from->port = ntohs(sa.sin_port);
    }
    return s;
}

int Recv(SocketHandle s, std::uint8_t* buf, std::size_t cap) {
    const auto n = recv(s, reinterpret_cast<char*>(buf), static_cast<int>(cap), 0);
    return n < 0 ? -1 : static_cast<int>(n);
}

bool EnableKeepAlive(SocketHandle s, unsigned idle_s, unsigned interval_s, unsigned count) {
#ifdef _WIN32
    tcp_keepalive values{};
    values.onoff = 1;
    values.keepalivetime = idle_s * 1000;
    // Windows always sends kWindowsProbeCount probes, so the interval is scaled down: interval_s 5
    // and count 3 give 5*1000*3/10 = 1500 ms, and ten probes at 1.5 s take the same 15 s as three
    // at 5 s.
    values.keepaliveinterval = interval_s * 1000 * count / kWindowsProbeCount;
    DWORD returned = 0;
    return WSAIoctl(static_cast<SOCKET>(s), SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0,
                    &returned, nullptr, nullptr) == 0;
#else
    const int on = 1;
    const int idle = static_cast<int>(idle_s);
    const int interval = static_cast<int>(interval_s);
    const int probes = static_cast<int>(count);
    return setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 &&
           setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0 &&
           setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0 &&
           setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) == 0;
#endif
}

} // namespace kx::platform
