#include "service/guess_limit.h"

namespace kx::service {

GuessLimit::GuessLimit(int tries, Clock::duration window, std::function<Clock::time_point()> now)
    : m_tries(tries), m_window(window), m_now(std::move(now)) {}

void GuessLimit::Forget(Clock::time_point now) {
    std::erase_if(m_counts,
                  [&](const auto& entry) { return now - entry.second.since >= m_window; });
}

GuessLimit::Clock::duration GuessLimit::WaitFor(const std::string& address) {
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = m_now();
    const auto it = m_counts.find(address);
    if (it == m_counts.end() || it->second.wrong < m_tries || now - it->second.since >= m_window)
        return Clock::duration::zero();
    return it->second.since + m_window - now;
}

void GuessLimit::Failed(const std::string& address) {
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = m_now();
    if (m_counts.size() >= kAddresses)
        Forget(now);
    // Still full of addresses that all guess at once: the newest is not counted, and all of
    // them stay refused until their own windows end.
    if (m_counts.size() >= kAddresses && !m_counts.contains(address))
        return;
    Count& c = m_counts[address];
    if (c.wrong == 0 || now - c.since >= m_window)
        c = {0, now};
    ++c.wrong;
}

} // namespace kx::service
