#include "service/sessions.h"

#include <algorithm>
#include <random>

#include "service/token.h"

namespace kx::service {
namespace {

constexpr int kIdWords = 4; // of 32 bits: 128 bits

// std::random_device draws from the system's own secure source (getrandom, /dev/urandom or
// RDRAND on Linux, rand_s on Windows): an id must not be guessable from earlier ones.
std::string RandomId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string id;
    for (int w = 0; w < kIdWords; ++w) {
        std::uint32_t bits = source();
        for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4)
            id += kHex[bits & 0xF];
    }
    return id;
}

} // namespace

SessionTable::SessionTable(std::size_t capacity, Clock::duration idle,
                           std::function<Clock::time_point()> now)
    : m_capacity(capacity), m_idle(idle), m_now(std::move(now)) {}

std::string SessionTable::Open() {
    std::lock_guard lock(m_mutex);
    std::string id = RandomId();
    if (m_entries.size() >= m_capacity) {
        const auto oldest =
            std::min_element(m_entries.begin(), m_entries.end(),
                             [](const Entry& a, const Entry& b) { return a.used < b.used; });
        m_entries.erase(oldest);
    }
    m_entries.push_back({id, m_now()});
    return id;
}

std::vector<SessionTable::Entry>::iterator SessionTable::Find(std::string_view id) {
    const Clock::time_point now = m_now();
    std::erase_if(m_entries, [&](const Entry& e) { return now - e.used >= m_idle; });
    // Every entry is compared whatever the others gave, so the time says nothing about how
    // close a guess came to any of them.
    auto found = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (SameInConstantTime(id, it->id))
            found = it;
    return found;
}

bool SessionTable::Use(std::string_view id) {
    std::lock_guard lock(m_mutex);
    if (id.empty())
        return false;
    const auto found = Find(id);
    if (found == m_entries.end())
        return false;
    found->used = m_now();
    return true;
}

void SessionTable::Close(std::string_view id) {
    std::lock_guard lock(m_mutex);
    if (id.empty())
        return;
    const auto found = Find(id);
    if (found != m_entries.end())
        m_entries.erase(found);
}

} // namespace kx::service
