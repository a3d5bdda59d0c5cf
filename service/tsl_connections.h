#pragma once
// The TCP connections of the TSL listener. A switcher keeps its connection open for as long as
// it runs and may send only when a label changes, so silence alone says nothing; but the table
// has a fixed number of places, and connections that never send (a scanner, or the switcher's
// own connections from before a power cycle) must not keep the switcher out. At the limit the
// connection silent longest makes room for the new one; with an idle limit, connections silent
// longer than it are closed.
#include <cstdint>
#include <vector>

#include "platform/socket.h"
#include "platform/wait.h"
#include "service/tsl_stream.h"

namespace kx::service {

struct TslConnection {
    platform::SocketHandle socket = platform::kNoSocket;
    platform::Endpoint peer;
    std::uint32_t heard_at = 0; // TickCount of the last bytes, or of the accept
    TslStreamUnwrapper unwrapper;
};

class TslConnections {
public:
    static constexpr std::size_t kMax = 16;

    TslConnections() = default;
    ~TslConnections(); // closes them
    TslConnections(const TslConnections&) = delete;
    TslConnections& operator=(const TslConnections&) = delete;

    // 0 (the default): a connection may stay silent for good.
    void SetIdleLimit(std::uint32_t ms) { m_idle_ms = ms; }
    // Takes the socket; at the limit, first closes the connection silent longest.
    void Add(platform::SocketHandle s, platform::Endpoint peer, std::uint32_t now_ms);
    // Closes those silent for the idle limit or longer.
    void CloseIdle(std::uint32_t now_ms);
    // How long a wait may last before the next connection reaches the idle limit.
    std::uint32_t WaitLimit(std::uint32_t now_ms) const;

    // One wait item per connection, in the order of At().
    void AppendWaitItems(std::vector<platform::WaitItem>& items) const;
    std::size_t Count() const { return m_list.size(); }
    TslConnection& At(std::size_t i) { return m_list[i]; }
    void Close(std::size_t i);
    void CloseAll();

private:
    std::vector<TslConnection> m_list;
    std::uint32_t m_idle_ms = 0;
};

} // namespace kx::service
