#pragma once
// TCP listening and receiving with Windows Sockets meaning on every platform (the TSL stream
// listener of the automation service). Waiting on them: platform/wait.h.
#include <cstddef>
#include <cstdint>

#include "platform/socket.h"

namespace kx::platform {

// A TCP socket bound to `local` and listening; kNoSocket when either fails.
SocketHandle OpenTcpListener(Endpoint local);
// The next waiting connection, or kNoSocket.
SocketHandle Accept(SocketHandle listener, Endpoint* from);
// Bytes received (at most cap); 0 when the peer has closed, -1 on an error.
int Recv(SocketHandle s, std::uint8_t* buf, std::size_t cap);

// Probes a connection that has been quiet for `idle_s` seconds every `interval_s` seconds and
// ends it (the next Recv fails) when `count` probes in a row go unanswered: a peer that lost
// power or its cable sends no close, and its connection would otherwise stay open for good.
// Windows sends a fixed 10 probes; there the interval is shortened so that the peer is given
// up after the same idle_s + interval_s * count seconds. False when the system refused.
bool EnableKeepAlive(SocketHandle s, unsigned idle_s, unsigned interval_s, unsigned count);

} // namespace kx::platform
