#pragma once
// The service's counters and gauges in the Prometheus text format. Counting never blocks for
// long: a scrape copies the figures under the same short lock.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    void Exchange(std::string_view command, std::string_view outcome, std::string_view source,
                  double seconds);
    void ConfigChange(std::string_view device, std::string_view source);
    void TslMessage(std::string_view protocol, std::string_view transport);
    void TslDropped(std::string_view reason);
    void HttpRequest(std::string_view method, int code);

    void SetDevices(std::function<std::vector<DeviceGauge>()> devices);
    void SetEventClients(std::function<std::size_t()> clients);

    // The whole exposition, text format 0.0.4.
    std::string Render() const;
};

} // namespace kx::service
