/*
 * Owns the TSL listener's accepted TCP sockets, each with the tick of its last sign of life. The
 * owner calls Add on accept, and CloseIdle and WaitLimit on each round. It uses AppendWaitItems so
 * that wait flags line up with At indices. Ticks are 32-bit milliseconds compared by unsigned
 * subtraction, so elapsed times stay right across a clock wrap, provided the gap is shorter than
 * the counter's full range.
 */
#include "service/tsl_connections.h"

#include <algorithm>

#include "platform/log.h"
#include "service/dotted_quad.h"

namespace kx::service {
namespace {

unsigned SecondsBetween(std::uint32_t from_ms, std::uint32_t to_ms) {
    // Unsigned subtraction absorbs the wrap. For example, from 0xFFFFFF00 to 0x100 is 512 ms,
    // which reports 0 s.
    return (to_ms - from_ms) / 1000;
}

} // namespace

TslConnections::~TslConnections() {
    CloseAll();
}

void TslConnections::Add(platform::SocketHandle s, platform::Endpoint peer, std::uint32_t now_ms) {
    // At 16 open connections, one is closed before the new one is added.
    if (m_list.size() >= kMax) {
        // The oldest last sign of life is the largest time since it, which survives the clock
        // wrapping.
        const auto quietest =
            std::max_element(m_list.begin(), m_list.end(), [&](const auto& a, const auto& b) {
                return now_ms - a.heard_at < now_ms - b.heard_at;
            });
        platform::Log("tsl tcp: closed the connection from %s, silent for %u s, to make room for "
                      "one from %s (%zu are open)\n",
                      DottedQuad(quietest->peer).c_str(),
                      SecondsBetween(quietest->heard_at, now_ms), DottedQuad(peer).c_str(),
                      m_list.size());
        Close(static_cast<std::size_t>(quietest - m_list.begin()));
    }
    m_list.push_back({s, peer, now_ms, {}});
}

void TslConnections::CloseIdle(std::uint32_t now_ms) {
    if (m_idle_ms == 0)
        return;
    // Walking from the back means each erase shifts only entries that have already been visited.
    for (std::size_t i = m_list.size(); i-- > 0;) {
        const TslConnection& c = m_list[i];
        if (now_ms - c.heard_at < m_idle_ms)
            continue;
        platform::Log("tsl tcp: closed the connection from %s: silent for %u s\n",
                      DottedQuad(c.peer).c_str(), SecondsBetween(c.heard_at, now_ms));
        Close(i);
    }
}

std::uint32_t TslConnections::WaitLimit(std::uint32_t now_ms) const {
    std::uint32_t limit = platform::kWaitForever;
    if (m_idle_ms == 0)
        return limit;
    for (const TslConnection& c : m_list)
        limit = std::min(limit, m_idle_ms - std::min(m_idle_ms, now_ms - c.heard_at));
    return limit;
}

void TslConnections::AppendWaitItems(std::vector<platform::WaitItem>& items) const {
    for (const TslConnection& c : m_list)
        items.push_back({c.socket});
}

void TslConnections::Close(std::size_t i) {
    platform::CloseSocket(m_list[i].socket);
    // Later connections move down one index, so callers that hold indices must go from the back.
    m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(i));
}

void TslConnections::CloseAll() {
    for (const TslConnection& c : m_list)
        platform::CloseSocket(c.socket);
    m_list.clear();
}

} // namespace kx::service
