#pragma once
// The service's counters and gauges in the Prometheus text format. Counting never blocks for
// long: a scrape copies the figures under the same short lock.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kx::service {

// A device's presence as the gauges show it, read from the device table at scrape time.
struct DeviceGauge {
    std::string device; // dotted quad
    std::string name;
    bool up = false;
    std::optional<double> last_seen; // seconds since the epoch
};

class Metrics {
public:
    // Upper bounds of the round-trip histogram's buckets, in seconds: a device on the LAN
    // answers within a few milliseconds, a busy one within its 2 s deadline.
    static constexpr std::array<double, 11> kDurationBounds{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                            0.1,   0.25,   0.5,   1,    2};

    // Every exchange is counted; only those the device answered (accepted or refused) go into
    // the round-trip histogram, since a missing answer's time is only the deadline.
    void Exchange(std::string_view command, std::string_view outcome, std::string_view source,
                  double seconds);
    void ConfigChange(std::string_view device, std::string_view source);
    void TslMessage(std::string_view protocol, std::string_view transport);
    void TslDropped(std::string_view reason);
    // Methods outside the standard ones count as "other", so strangers cannot grow the labels.
    void HttpRequest(std::string_view method, int code);

    void SetDevices(std::function<std::vector<DeviceGauge>()> devices);
    void SetEventClients(std::function<std::size_t()> clients);

    // The whole exposition, text format 0.0.4.
    std::string Render() const;

private:
    using Labels = std::vector<std::string>; // values in the family's label order
    using Counter = std::map<Labels, std::uint64_t>;
    struct Histogram {
        std::array<std::uint64_t, kDurationBounds.size()> buckets{}; // not cumulative
        std::uint64_t count = 0;
        double sum = 0;
    };
    struct Figures {
        Counter exchanges, config_changes, tsl_messages, tsl_dropped, http_requests;
        Histogram durations;
    };

    static void Count(Counter& counter, Labels labels);

    mutable std::mutex m_mutex;
    Figures m_figures;
    std::function<std::vector<DeviceGauge>()> m_devices;
    std::function<std::size_t()> m_event_clients;
};

} // namespace kx::service
