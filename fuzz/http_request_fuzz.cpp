// Requests as they reach the HTTP interface: any bytes through the HTTP parser with the server's
// limits, then the request path (host and origin checks, token, route, content type, body) in
// front of devices that answer at once, so nothing leaves the process.
#include <cstdint>
#include <string>

#include <boost/asio/buffer.hpp>

#include "platform/log.h"
#include "service/http_connection.h"
#include "service/http_server.h"

namespace {

using namespace kx::service;

class InstantPort final : public DevicePort {
public:
    std::vector<DeviceListing> Devices(bool) override { return {Device()}; }
    std::optional<DeviceListing> Find(std::uint32_t ip, std::string& problem) override {
        problem.clear();
        return Knows(ip) ? std::optional(Device()) : std::nullopt;
    }
    bool Knows(std::uint32_t ip) override { return ip == kDevice; }
    std::optional<kx::SessionState> Cached(std::uint32_t ip) override {
        return Knows(ip) ? std::optional(kx::SessionState()) : std::nullopt;
    }
    void Submit(std::uint32_t ip, Job job, kx::ChangeSource, Done done) override {
        JobResult r{ip == kDevice ? kx::FleetOutcome::Accepted : kx::FleetOutcome::NoAnswer,
                    0,
                    1,
                    std::nullopt,
                    std::nullopt,
                    {}};
        if (std::holds_alternative<ReadAllJob>(job) && ip == kDevice)
            r.config.emplace();
        done(r);
    }

private:
    static constexpr std::uint32_t kDevice = 0x7F000002;
    static DeviceListing Device() {
        DeviceListing d;
        d.ip = kDevice;
        d.text = "TRQ-9_127.0.0.2";
        d.dev_addr = 1;
        return d;
    }
};

// Everything a request can meet: a token, a served name, an allowed page.
HttpFront& Front() {
    static InstantPort port;
    static EventHub events;
    static Metrics metrics;
    static Api api(port, nullptr, events, metrics);
    static HttpFront front(
        api,
        FrontOptions{"s3cret", GuardOptions{{"kx.studio.lan"}, {"http://companion.lan:8000"}}});
    return front;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (kx::platform::SetLogSink({}), true);
    (void)quiet;
    HttpParser parser;
    parser.eager(true);
    parser.header_limit(HttpLimits::kMaxHead);
    parser.body_limit(HttpLimits::kMaxBody);
    boost::beast::error_code ec;
    for (std::size_t at = 0; at < size && !parser.is_done();) {
        const std::size_t used = parser.put(boost::asio::buffer(data + at, size - at), ec);
        if (ec || used == 0)
            break;
        at += used;
    }
    if (!parser.is_header_done())
        return 0;
    const HttpRequest request = RequestOf(parser);
    const auto early = Front().Screen(request);
    if (early && early->status < 400 && early->status != 204)
        __builtin_trap(); // an early answer is a refusal or a preflight
    if (!parser.is_done())
        return 0;
    const ApiResponse r = Front().Serve(request);
    if (r.status < 200 || r.status > 599 || (early && r.status != early->status))
        __builtin_trap();
    return 0;
}
