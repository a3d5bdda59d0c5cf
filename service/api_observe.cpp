// The routes that watch the service rather than drive a device: the live events and the
// metrics. Neither waits for a device.
#include "service/api.h"
#include "service/http_status.h"

namespace kx::service {
namespace {

// A stream's place is freed when a client leaves; a reconnecting client tries again after this.
constexpr const char* kStreamRetryAfterSeconds = "5";

} // namespace

// Missing or unreadable Last-Event-ID: the stream starts now. A client that wants everything
// kept sends 0.
ApiResponse Api::EventStream(const ApiRequest& request, const Params&) {
    const auto last_id =
        request.last_event_id ? ParseEventId(*request.last_event_id) : std::nullopt;
    auto events = m_events.Subscribe(last_id);
    if (!events) {
        ApiResponse r = ErrorResponse(kServiceUnavailable,
                                      std::to_string(EventHub::kMaxClients) +
                                          " clients follow the events already; try again later");
        r.headers.emplace_back("Retry-After", kStreamRetryAfterSeconds);
        return r;
    }
    ApiResponse r;
    r.content_type = "text/event-stream";
    // Proxies and browsers keep no copy: every byte is news once.
    r.headers.emplace_back("Cache-Control", "no-store");
    r.summary = last_id ? "event stream after id " + std::to_string(*last_id) : "event stream";
    r.events = std::move(events);
    return r;
}

ApiResponse Api::Scrape(const ApiRequest&, const Params&) {
    ApiResponse r;
    r.content_type = "text/plain; version=0.0.4; charset=utf-8";
    r.body = m_metrics.Render();
    r.summary = "metrics";
    return r;
}

} // namespace kx::service
