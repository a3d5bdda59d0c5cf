// TCP connections as the service's TSL listener keeps them: a switcher that lost power or its
// cable never closes its connection, so keepalive probes must give it up within a minute.
#include <gtest/gtest.h>

#include "platform/stream_socket.h"
#include "tests/support/private_network.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace kx::platform {
namespace {

constexpr std::uint32_t kLocalhost = 0x7F000001;

int IntOption(SocketHandle s, int level, int name) {
    int value = 0;
    socklen_t size = sizeof value;
    getsockopt(s, level, name, reinterpret_cast<char*>(&value), &size);
    return value;
}

TEST(StreamSocket, KeepAliveTimersOnAnAcceptedConnection) {
    KX_REQUIRE_PRIVATE_NETWORK();
    const SocketHandle listener = OpenTcpListener({kLocalhost, 0});
    ASSERT_NE(listener, kNoSocket);
    const SocketHandle client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(LocalEndpoint(listener)->port);
    to.sin_addr.s_addr = htonl(kLocalhost);
    ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    const SocketHandle accepted = Accept(listener, nullptr);
    ASSERT_NE(accepted, kNoSocket);

    EXPECT_TRUE(EnableKeepAlive(accepted, 20, 5, 4));
    EXPECT_EQ(IntOption(accepted, SOL_SOCKET, SO_KEEPALIVE), 1);
#ifndef _WIN32
    EXPECT_EQ(IntOption(accepted, IPPROTO_TCP, TCP_KEEPIDLE), 20);
    EXPECT_EQ(IntOption(accepted, IPPROTO_TCP, TCP_KEEPINTVL), 5);
    EXPECT_EQ(IntOption(accepted, IPPROTO_TCP, TCP_KEEPCNT), 4);
#endif
    for (const SocketHandle s : {accepted, client, listener})
        CloseSocket(s);
}

} // namespace
} // namespace kx::platform
