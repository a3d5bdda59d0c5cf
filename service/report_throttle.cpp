/*
 * Due keeps one last-report time per address and searches that small vector linearly.
 */
#include "service/report_throttle.h"

#include <algorithm>

namespace kx::service {

bool ReportThrottle::Expired(std::uint32_t reported_at, std::uint32_t now_ms) {
    // The unsigned subtraction still measures elapsed time across a wrap of the tick count:
    // reported_at 4294967000 and now 1000 give 1296 ms.
    return now_ms - reported_at >= kIntervalMs;
}

bool ReportThrottle::Due(std::uint32_t ip, std::uint32_t now_ms) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.ip == ip; });
    if (it != m_entries.end()) {
        // A known address that is not yet due keeps its old time, so it stays quiet for the whole
        // interval.
        if (!Expired(it->reported_at, now_ms))
            return false;
        it->reported_at = now_ms;
        return true;
    }
    // Stale entries are swept only when a new address arrives, so the size check counts just the
    // addresses reported within the interval.
    std::erase_if(m_entries, [&](const Entry& e) { return Expired(e.reported_at, now_ms); });
    if (m_entries.size() >= kMaxAddresses)
        return DueForOthers(now_ms);
    m_entries.push_back({ip, now_ms});
    return true;
}

bool ReportThrottle::DueForOthers(std::uint32_t now_ms) {
    if (m_others_reported_at && !Expired(*m_others_reported_at, now_ms))
        return false;
    m_others_reported_at = now_ms;
    return true;
}

} // namespace kx::service
