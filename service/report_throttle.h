#pragma once
// Says when a line about an address is due on standard error: the first time, then once a
// minute at most, so that a host flooding the listener writes one line a minute, not one per
// datagram. The table is bounded: addresses not heard from for a minute are forgotten, and when
// more than kMaxAddresses were reported within the minute (spoofed sources), the rest share one
// line a minute.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kx::service {

class ReportThrottle {
public:
    static constexpr std::uint32_t kIntervalMs = 60000;
    static constexpr std::size_t kMaxAddresses = 128;

    // `now_ms` from a clock that wraps (platform::TickCount).
    bool Due(std::uint32_t ip, std::uint32_t now_ms);

private:
    struct Entry {
        std::uint32_t ip;
        std::uint32_t reported_at;
    };
    static bool Expired(std::uint32_t reported_at, std::uint32_t now_ms);
    bool DueForOthers(std::uint32_t now_ms);

    std::vector<Entry> m_entries;
    std::optional<std::uint32_t> m_others_reported_at;
};

} // namespace kx::service
