#pragma once
// Our UDP sockets share addresses (SO_REUSEADDR on POSIX and under Wine) so that a program can
// bind port 7000 on every address next to a simulated device bound to one address of the same
// host. That would also let two of our own programs bind the port at once, and a device's reply
// would then reach only one of them. So every wildcard bind of the port comes with a lock named
// after it, held as long as the socket: a program that finds the lock taken treats the port as in
// use. The simulator binds the devices' own addresses and never takes it.
//
// The lock is a name the system drops with its holder, even one that crashed: an abstract local
// socket on Linux (per network namespace, like the port itself), a lock file on other POSIX
// systems, a named mutex on Windows.
#include <cstdint>

#include "platform/socket.h"

namespace kx::platform {

class PortLock {
public:
    PortLock() = default;
    ~PortLock() { Release(); }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // True when this object holds the lock of `port` now (it may have held it already), or when
    // the system has no lock to give (the port's own bind then decides alone); false while
    // anyone else holds it, in this process or another.
    bool Take(std::uint16_t port);
    void Release();
    bool Held() const;

private:
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// Binds `s` to `port` on every address with the port's lock taken into `lock`; false, with the
// lock not held, when another holder has the lock or the bind fails. The caller releases the
// lock when it closes the socket.
bool BindWildcard(SocketHandle s, std::uint16_t port, PortLock& lock);

// Our programs hold the port only while their requests are in flight: a watch round of reads
// sent all at once about one read deadline and the grace after it (1150 ms), a search its
// listening time (2000 ms by default). Waiting a little longer than either lets the panel, the
// tool and the service of one PC take turns at the port instead of failing.
inline constexpr std::uint32_t kPortWaitMs = 2500;

// BindWildcard, tried again every few milliseconds until `wait_ms` has passed.
bool BindWildcardWaiting(SocketHandle s, std::uint16_t port, PortLock& lock,
                         std::uint32_t wait_ms = kPortWaitMs);

} // namespace kx::platform
