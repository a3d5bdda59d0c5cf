/*
 * Counts what the service does and renders it as the Prometheus text format. Each recording method
 * takes m_mutex and bumps a map entry keyed by its label values, and Exchange also fills a
 * duration histogram. Device and event-client gauges are not stored: they are fetched at render
 * time through the callbacks installed with SetDevices and SetEventClients. Render copies the
 * figures and those callbacks under the lock, calls the callbacks outside it, and writes the
 * families in a fixed order through Exposition.
 */
#include "service/metrics.h"

#include <algorithm>
#include <charconv>

#include "platform/text.h"

namespace kx::service {
namespace {

// Any other method is counted as "other", so a client cannot add label values by inventing
// methods. The comparison is case-sensitive.
constexpr std::array<std::string_view, 7> kKnownMethods{"GET",    "HEAD",    "POST", "PUT",
                                                        "DELETE", "OPTIONS", "PATCH"};

// A label value as the text format quotes it. A device's name comes from the device and may
// hold any bytes: what is not UTF-8 becomes U+FFFD, since a scraper refuses the whole page
// over one bad byte.
std::string Quoted(std::string_view value) {
    // The replacement with U+FFFD happens in this round trip through UTF-16.
    const std::string text = platform::Utf16ToUtf8(platform::Utf8ToUtf16(value));
    std::string out = "\"";
    // The format requires backslash, double quote and newline to be escaped in label values. Every
    // other byte is copied as is.
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out + '"';
}

// The shortest text that reads back as the same double.
std::string Number(double value) {
    // to_chars without a format gives the shortest round-trip form, so 0.25 becomes "0.25". If
    // conversion fails, "NaN" is written.
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : std::string("NaN");
}

// Writes one family at a time: its HELP and TYPE lines, then its samples.
class Exposition {
public:
    void Family(std::string_view name, std::string_view type, std::string_view help) {
        m_text += "# HELP " + std::string(name) + " " + std::string(help) + "\n# TYPE " +
                  std::string(name) + " " + std::string(type) + "\n";
    }

    void Sample(std::string_view name, const std::vector<std::string_view>& label_names,
                const std::vector<std::string>& values, const std::string& value) {
        m_text += name;
        for (std::size_t i = 0; i < label_names.size(); ++i)
            m_text += (i == 0 ? "{" : ",") + std::string(label_names[i]) + "=" + Quoted(values[i]);
        m_text += (label_names.empty() ? " " : "} ") + value + "\n";
    }

    // Writes one sample per map entry. A counter with no entries still writes its HELP and TYPE
    // lines.
    template <class Counter>
    void Counters(std::string_view name, std::string_view help,
                  const std::vector<std::string_view>& label_names, const Counter& counter) {
        Family(name, "counter", help);
        for (const auto& [labels, count] : counter)
            Sample(name, label_names, labels, std::to_string(count));
    }

    // The rvalue qualifier lets the text be moved out once, at the end of Render.
    std::string Text() && { return std::move(m_text); }

private:
    std::string m_text;
};

} // namespace

// operator[] creates a missing entry at zero before incrementing, so the first call for a label
// set gives 1.
void Metrics::Count(Counter& counter, Labels labels) {
    ++counter[std::move(labels)];
}

void Metrics::Exchange(std::string_view command, std::string_view outcome, std::string_view source,
                       double seconds) {
    std::lock_guard lock(m_mutex);
    Count(m_figures.exchanges, {std::string(command), std::string(outcome), std::string(source)});
    // Every exchange is counted, but only accepted and refused ones, which the device answered,
    // enter the duration histogram.
    if (outcome != "accepted" && outcome != "refused")
        return;
    Histogram& h = m_figures.durations;
    // lower_bound picks the first bound not below seconds, so a value equal to a bound falls in
    // that bound's bucket, as "le" requires. A value above every bound gets an index past the end
    // and is counted only in count and sum.
    const auto bucket = std::lower_bound(kDurationBounds.begin(), kDurationBounds.end(), seconds) -
                        kDurationBounds.begin();
    if (static_cast<std::size_t>(bucket) < h.buckets.size())
        ++h.buckets[static_cast<std::size_t>(bucket)];
    ++h.count;
    h.sum += seconds;
}

void Metrics::ConfigChange(std::string_view device, std::string_view source) {
    std::lock_guard lock(m_mutex);
    Count(m_figures.config_changes, {std::string(device), std::string(source)});
}

void Metrics::TslMessage(std::string_view protocol, std::string_view transport) {
    std::lock_guard lock(m_mutex);
    Count(m_figures.tsl_messages, {std::string(protocol), std::string(transport)});
}

void Metrics::TslDropped(std::string_view reason) {
    std::lock_guard lock(m_mutex);
    Count(m_figures.tsl_dropped, {std::string(reason)});
}

void Metrics::HttpRequest(std::string_view method, int code) {
    const bool known =
        std::find(kKnownMethods.begin(), kKnownMethods.end(), method) != kKnownMethods.end();
    std::lock_guard lock(m_mutex);
    Count(m_figures.http_requests, {known ? std::string(method) : "other", std::to_string(code)});
}

void Metrics::SetDevices(std::function<std::vector<DeviceGauge>()> devices) {
    std::lock_guard lock(m_mutex);
    m_devices = std::move(devices);
}

void Metrics::SetEventClients(std::function<std::size_t()> clients) {
    std::lock_guard lock(m_mutex);
    m_event_clients = std::move(clients);
}

// The callbacks are copied under the lock and called only after it is released.
std::string Metrics::Render() const {
    Figures f;
    std::function<std::vector<DeviceGauge>()> devices_of;
    std::function<std::size_t()> clients_of;
    {
        std::lock_guard lock(m_mutex);
        f = m_figures;
        devices_of = m_devices;
        clients_of = m_event_clients;
    }
    // The table and the hub have locks of their own; they are asked outside this one.
    const std::vector<DeviceGauge> devices = devices_of ? devices_of() : std::vector<DeviceGauge>{};
    const std::size_t clients = clients_of ? clients_of() : 0;

    Exposition e;
    e.Family("kx7214_device_up", "gauge",
             "1 while the device answers, 0 once it has missed two reads in a row.");
    for (const DeviceGauge& d : devices)
        e.Sample("kx7214_device_up", {"device", "name"}, {d.device, d.name}, d.up ? "1" : "0");
    e.Family("kx7214_device_last_seen_timestamp_seconds", "gauge",
             "When the device last answered, in seconds since the epoch.");
    for (const DeviceGauge& d : devices)
        if (d.last_seen)
            e.Sample("kx7214_device_last_seen_timestamp_seconds", {"device", "name"},
                     {d.device, d.name}, Number(*d.last_seen));
    e.Counters("kx7214_exchanges_total", "Exchanges with the devices, by what came of them.",
               {"command", "outcome", "source"}, f.exchanges);

    const std::string_view duration = "kx7214_exchange_duration_seconds";
    e.Family(duration, "histogram", "Round trip of the exchanges a device answered.");
    // Buckets are stored per range and written cumulatively. Stored counts {2, 3, 1} become 2, 5
    // and 6. The "+Inf" bucket takes the total count, which includes values above the last bound.
    std::uint64_t below = 0;
    for (std::size_t i = 0; i < kDurationBounds.size(); ++i) {
        below += f.durations.buckets[i];
        e.Sample("kx7214_exchange_duration_seconds_bucket", {"le"}, {Number(kDurationBounds[i])},
                 std::to_string(below));
    }
    const std::string count = std::to_string(f.durations.count);
    e.Sample("kx7214_exchange_duration_seconds_bucket", {"le"}, {"+Inf"}, count);
    e.Sample("kx7214_exchange_duration_seconds_sum", {}, {}, Number(f.durations.sum));
    e.Sample("kx7214_exchange_duration_seconds_count", {}, {}, count);

    e.Counters("kx7214_config_changes_total", "Configuration changes, by who made them.",
               {"device", "source"}, f.config_changes);
    e.Counters("kx7214_tsl_messages_total", "TSL UMD messages received.", {"protocol", "transport"},
               f.tsl_messages);
    e.Counters("kx7214_tsl_dropped_total", "TSL UMD messages dropped, by why.", {"reason"},
               f.tsl_dropped);
    e.Counters("kx7214_http_requests_total", "HTTP requests answered, by their status code.",
               {"method", "code"}, f.http_requests);
    e.Family("kx7214_event_clients", "gauge", "Clients following the event stream.");
    // The gauge is always written, as 0 when there is no callback or no clients.
    e.Sample("kx7214_event_clients", {}, {}, std::to_string(clients));
    return std::move(e).Text();
}

} // namespace kx::service
