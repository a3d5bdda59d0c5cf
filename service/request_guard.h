#pragma once
// Who may drive the devices from a web browser. The service answers on a loopback or LAN
// address without a token by default, so every page a browser on this PC opens could reach it:
// by a host name that its owner makes resolve to 127.0.0.1 (DNS rebinding, which makes the page
// same-origin with the service), or by requests a browser sends cross-origin without asking
// first. Scripts, curl and button panels send no Origin and are not affected.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/api.h"

namespace kx::service {

struct GuardOptions {
    std::vector<std::string> hosts;   // --host: names served besides addresses and localhost
    std::vector<std::string> origins; // --allow-origin: web pages that may use the service
};

// What a browser tells about where a request comes from.
struct RequestOrigin {
    std::optional<std::string_view> host;          // Host
    std::optional<std::string_view> origin;        // Origin
    std::optional<std::string_view> fetch_site;    // Sec-Fetch-Site
    std::optional<std::string_view> preflight_for; // Access-Control-Request-Method of OPTIONS
};

class RequestGuard {
public:
    explicit RequestGuard(GuardOptions options);

    // The answer that ends the request here: 421 for a Host that is not served, 403 for a web
    // page that may not use the service, 204 for the preflight of one that may. Nothing when
    // the request goes on.
    std::optional<ApiResponse> Check(const RequestOrigin& request) const;
    // The CORS headers that let an allowed page read the answer.
    void AddCorsHeaders(const RequestOrigin& request, ApiResponse& response) const;
    // True when the Origin names the Host the request was sent to: the service's own page.
    bool SameOrigin(const RequestOrigin& request) const;

private:
    bool HostServed(std::string_view host) const;
    bool OriginAllowed(std::string_view origin) const;

    GuardOptions m_options;
};

// An --allow-origin value in the form a browser sends: http:// or https://, a host, an optional
// port, nothing after. Nothing when the text is not one; "null" never is (every sandboxed page
// and local file sends it).
std::optional<std::string> ParseOrigin(std::string_view text);
// A --host name: letters, digits, '-' and '.', not an address (addresses are always served).
bool IsHostName(std::string_view text);

} // namespace kx::service
