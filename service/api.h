#pragma once
// The HTTP/JSON interface, apart from the HTTP server itself: a request in, a response out.
// Every write answers {"outcome": "accepted" | "refused" | "no answer", "status": N, "ms": T},
// and its HTTP status says the same to clients that look at nothing else (curl -f, button
// panels): 200 accepted, 409 refused, 504 no answer.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/admission.h"
#include "service/device_port.h"
#include "service/event_hub.h"
#include "service/label_sender.h"
#include "service/metrics.h"
#include "service/tsl_displays.h"

namespace kx::service {

struct ApiRequest {
    std::string method;
    std::string path; // without the query
    std::string content_type;
    std::string body;
    bool refresh = false;                     // ?refresh=1
    bool cached = false;                      // ?cached=1
    std::optional<std::string> last_event_id; // the Last-Event-ID header
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string summary; // what the request came to, for the log line
    // Set for the event stream: after the head, the body is these events for as long as the
    // client stays (no Content-Length; the connection carries nothing else).
    std::shared_ptr<EventSubscription> events;
};

// A JSON error object: {"error": message}.
ApiResponse ErrorResponse(int status, const std::string& message);

// JSON text of a document that may carry bytes from outside (a path, a device's name): bytes
// that are not UTF-8 become U+FFFD instead of failing the response.
std::string JsonText(const nlohmann::ordered_json& doc, int indent = -1);

inline constexpr int kQueuePerDevice = 4;
// A device not met yet is asked for itself, which takes up to the search's 2 s when nothing
// answers there; this many such questions at once leave the handler threads free for the
// devices that are known.
inline constexpr int kLookupsAtOnce = 8;

class Api {
public:
    // `labels` and `displays` are null without a TSL listener: HTTP writes to a label tell
    // `labels` that the device shows something else now. `events` and `metrics` are what the
    // stream and the scrape show.
    Api(DevicePort& port, LabelSender* labels, EventHub& events, const Metrics& metrics,
        const TslDisplays* displays = nullptr, int queue_per_device = kQueuePerDevice,
        int lookups_at_once = kLookupsAtOnce);

    // Never throws: bad input is a 4xx response.
    ApiResponse Handle(const ApiRequest& request);

    using Params = std::vector<std::string>;
    ApiResponse OpenApi(const ApiRequest&, const Params&);
    ApiResponse ListDevices(const ApiRequest& request, const Params&);
    ApiResponse ReadDevice(const ApiRequest& request, const Params& p);
    ApiResponse PutSetting(const ApiRequest& request, const Params& p);
    ApiResponse PutUmdText(const ApiRequest& request, const Params& p);
    ApiResponse PutName(const ApiRequest& request, const Params& p);
    ApiResponse PostApply(const ApiRequest& request, const Params& p);
    ApiResponse PostCustom(const ApiRequest&, const Params& p);
    ApiResponse PutNetwork(const ApiRequest& request, const Params& p);
    ApiResponse EventStream(const ApiRequest& request, const Params&);
    ApiResponse Scrape(const ApiRequest&, const Params&);
    ApiResponse ListTsl(const ApiRequest&, const Params&);

private:
    // Finds the device, takes its place in the queue and runs `exchanges` on it.
    ApiResponse OnDevice(const std::string& ip_text,
                         const std::function<ApiResponse(std::uint32_t ip)>& exchanges);
    ApiResponse Write(const std::string& ip_text, Job job);
    ApiResponse CachedDevice(const std::string& ip_text);
    void ForgetLabels(std::uint32_t ip);

    DevicePort& m_port;
    LabelSender* m_labels;
    EventHub& m_events;
    const Metrics& m_metrics;
    const TslDisplays* m_displays;
    Admission m_admission;
    Admission m_lookups; // one queue for every address not met yet
};

// {"outcome": ..., "status": ..., "ms": ...}; a request that never left (port 7000 held by
// another program) is 503 with the reason instead.
ApiResponse WriteResponse(const JobResult& result);
ApiResponse NotSentResponse(const JobResult& result);

} // namespace kx::service
