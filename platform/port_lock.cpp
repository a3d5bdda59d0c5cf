#include "platform/port_lock.h"

#include <string>

#include "platform/clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#ifdef __linux__
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#endif
#endif

namespace kx::platform {
namespace {

std::string LockName(std::uint16_t port) {
    return "kx7214-udp-" + std::to_string(port);
}

// Each returns the holder's handle, or nothing with `taken` telling whether another holder has
// the name. When the system offers no lock at all, the port's own bind decides alone.
#ifdef _WIN32
HANDLE TakeName(const std::string& name, bool& taken) {
    const std::string local = "Local\\" + name;
    SetLastError(ERROR_SUCCESS);
    const HANDLE h = CreateMutexA(nullptr, FALSE, local.c_str());
    const DWORD error = GetLastError();
    // Denied: the mutex exists, made by a program of another user.
    taken = h == nullptr ? error == ERROR_ACCESS_DENIED : error == ERROR_ALREADY_EXISTS;
    if (h != nullptr && taken) {
        CloseHandle(h);
        return nullptr;
    }
    return h;
}
#elif defined(__linux__)
// A name in the abstract namespace: no file, gone with the socket, one per network namespace.
int TakeName(const std::string& name, bool& taken) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    taken = false;
    if (fd < 0)
        return -1;
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::memcpy(sa.sun_path + 1, name.data(), name.size());
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&sa), len) == 0)
        return fd;
    taken = errno == EADDRINUSE;
    close(fd);
    return -1;
}
#else
// A lock file: the lock ends with the descriptor; read access suffices, so a file left by
// another user serves as well.
int TakeName(const std::string& name, bool& taken) {
    const std::string path = "/tmp/" + name + ".lock";
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    taken = false;
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    taken = errno == EWOULDBLOCK;
    close(fd);
    return -1;
}
#endif

} // namespace

bool PortLock::Take(std::uint16_t port) {
    if (Held())
        return true;
    bool taken = false;
#ifdef _WIN32
    m_handle = TakeName(LockName(port), taken);
#else
    m_fd = TakeName(LockName(port), taken);
#endif
    return !taken;
}

void PortLock::Release() {
#ifdef _WIN32
    if (m_handle != nullptr)
        CloseHandle(m_handle);
    m_handle = nullptr;
#else
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
#endif
}

bool PortLock::Held() const {
#ifdef _WIN32
    return m_handle != nullptr;
#else
    return m_fd >= 0;
#endif
}

bool BindWildcard(SocketHandle s, std::uint16_t port, PortLock& lock) {
    if (!lock.Take(port))
        return false;
    if (Bind(s, {kAnyIp, port}))
        return true;
    lock.Release();
    return false;
}

bool BindWildcardWaiting(SocketHandle s, std::uint16_t port, PortLock& lock,
                         std::uint32_t wait_ms) {
    constexpr std::uint32_t kRetryMs = 50;
    const std::uint32_t t0 = TickCount();
    while (!BindWildcard(s, port, lock)) {
        if (ElapsedSince(t0) >= wait_ms)
            return false;
        SleepMs(kRetryMs);
    }
    return true;
}

} // namespace kx::platform
