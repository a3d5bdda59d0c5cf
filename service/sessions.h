#pragma once
// The web page's sign-ins: a browser that showed the token once holds a random session id in a
// cookie instead, which the event stream and every request then carry. Thread-safe.
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kx::service {

class SessionTable {
public:
    using Clock = std::chrono::steady_clock;

    // A room full of tablets and PCs stays far below 64; at the limit the session used least
    // recently makes room. A session not used for `idle` is gone, so a browser left signed in
    // overnight asks again.
    static constexpr std::size_t kCapacity = 64;
    static constexpr Clock::duration kIdle = std::chrono::hours(12);

    explicit SessionTable(std::size_t capacity = kCapacity, Clock::duration idle = kIdle,
                          std::function<Clock::time_point()> now = Clock::now);

    // A new session's id: 128 random bits as 32 hex digits.
    std::string Open();
    // True, and the session counts as used now, when `id` names a live session. Compared in
    // constant time, like the token.
    bool Use(std::string_view id);
    void Close(std::string_view id);

private:
    struct Entry {
        std::string id;
        Clock::time_point used;
    };
    // The entry `id` names, or end(); expired entries are dropped first.
    std::vector<Entry>::iterator Find(std::string_view id);

    std::size_t m_capacity;
    Clock::duration m_idle;
    std::function<Clock::time_point()> m_now;
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace kx::service
