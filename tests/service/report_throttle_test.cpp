// Lines about ignored senders: one per address a minute, and a bounded table however many
// addresses a flood claims to come from. Driven with explicit times.
#include <gtest/gtest.h>

#include "service/report_throttle.h"

namespace kx::service {
namespace {

constexpr std::uint32_t kMinute = ReportThrottle::kIntervalMs;

TEST(ReportThrottle, OnceAMinutePerAddressAcrossTheClocksWrap) {
    for (const std::uint32_t t0 : {0u, 0xFFFFFFFFu - 1000}) {
        ReportThrottle r;
        EXPECT_TRUE(r.Due(0x0A010203, t0)) << t0;
        EXPECT_FALSE(r.Due(0x0A010203, t0 + 1)) << t0;
        EXPECT_TRUE(r.Due(0x0A010204, t0 + 1)) << t0; // another address has its own minute
        EXPECT_FALSE(r.Due(0x0A010203, t0 + kMinute - 1)) << t0;
        EXPECT_TRUE(r.Due(0x0A010203, t0 + kMinute)) << t0;
        EXPECT_FALSE(r.Due(0x0A010203, t0 + kMinute + 1)) << t0;
    }
}

TEST(ReportThrottle, ManyAddressesShareOneLineBeyondTheTable) {
    ReportThrottle r;
    const auto n = static_cast<std::uint32_t>(ReportThrottle::kMaxAddresses);
    for (std::uint32_t ip = 1; ip <= n; ++ip)
        EXPECT_TRUE(r.Due(ip, 0)) << ip;
    // Every place is taken by an address reported within the minute: the others share a line.
    EXPECT_TRUE(r.Due(n + 1, 10));
    EXPECT_FALSE(r.Due(n + 2, 20));
    EXPECT_FALSE(r.Due(n + 1, 30));
    EXPECT_FALSE(r.Due(1, 40));
    // A minute on, the old entries are forgotten and new addresses get lines of their own.
    EXPECT_TRUE(r.Due(n + 2, kMinute));
    EXPECT_TRUE(r.Due(n + 3, kMinute));
    EXPECT_TRUE(r.Due(1, kMinute));
    EXPECT_FALSE(r.Due(n + 2, kMinute + 1));
}

} // namespace
} // namespace kx::service
