/*
 * Decides from a request's Host, Origin, Sec-Fetch-Site and preflight headers whether the request
 * goes on, and builds the 421, 403 or 204 answers. The configured names and origins are lowercased
 * once in the constructor, and the request's text is lowercased before each comparison, so
 * matching ignores ASCII case. Check tests the host, then the origin, then the fetch site. Only a
 * request that passes all three and carries both Origin and a preflight method gets the preflight
 * answer. AddCorsHeaders adds the allow headers only for a listed cross-origin page.
 */
#include "service/request_guard.h"

#include <algorithm>

#include "service/dotted_quad.h"
#include "service/http_status.h"
#include "service/request_log.h"

namespace kx::service {
namespace {

constexpr std::string_view kAllowMethods = "GET, HEAD, PUT, POST";
constexpr std::string_view kAllowHeaders = "Authorization, Content-Type";
// Browsers cap this themselves (Chromium at 2 hours); ten minutes keeps a page's writes quick.
constexpr std::string_view kPreflightMaxAge = "600";

std::string Lower(std::string_view text) {
    std::string out(text);
    // ASCII-only lowercasing that does not depend on the locale. Bytes outside A to Z, including
    // UTF-8, pass unchanged.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

bool AllDigits(std::string_view text) {
    // An empty text is not all digits, so a host with an empty port, as in "pc:", is malformed.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The host of a Host header or an origin's authority, without its port; nothing when the text
// is malformed. An IPv6 literal keeps its brackets.
std::optional<std::string_view> WithoutPort(std::string_view authority) {
    // "[::1]:8723" gives "[::1]". "[::1]x", or a missing ']', gives nothing.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !(rest.starts_with(':') && AllDigits(rest.substr(1))))
            return std::nullopt;
        return authority.substr(0, close + 1);
    }
    // Without brackets the first colon starts the port. "pc:80" gives "pc", while "pc:x" or an
    // unbracketed "::1" gives nothing.
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos && !AllDigits(authority.substr(colon + 1)))
        return std::nullopt;
    return authority.substr(0, colon);
}

bool IsIpv6Literal(std::string_view host) {
    // Only the characters inside the brackets are checked: hex digits, ':' and '.'.
    return host.size() > 2 && host.starts_with('[') && host.ends_with(']') &&
           host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") ==
               std::string_view::npos;
}

// Used in the 421 message. With the hosts {"kx.lan"}, this gives "its addresses and localhost,
// kx.lan".
std::string ServedNames(const std::vector<std::string>& hosts) {
    std::string names = "its addresses and localhost";
    for (const std::string& h : hosts)
        names += ", " + h;
    return names;
}

} // namespace

RequestGuard::RequestGuard(GuardOptions options) : m_options(std::move(options)) {
    for (std::string& h : m_options.hosts)
        h = Lower(h);
    for (std::string& o : m_options.origins)
        o = Lower(o);
}

bool RequestGuard::HostServed(std::string_view header) const {
    const auto host = WithoutPort(header);
    // A host left empty, as from ":80", is refused.
    if (!host || host->empty())
        return false;
    const std::string name = Lower(*host);
    return ParseDottedQuad(name) || IsIpv6Literal(name) || name == "localhost" ||
           std::find(m_options.hosts.begin(), m_options.hosts.end(), name) != m_options.hosts.end();
}

bool RequestGuard::OriginAllowed(std::string_view origin) const {
    // The whole lowercased origin must match a listed entry exactly, scheme and port included.
    const std::string o = Lower(origin);
    return std::find(m_options.origins.begin(), m_options.origins.end(), o) !=
           m_options.origins.end();
}

bool RequestGuard::SameOrigin(const RequestOrigin& r) const {
    return r.origin && r.host && Lower(*r.origin) == "http://" + Lower(*r.host);
}

std::optional<ApiResponse> RequestGuard::Check(const RequestOrigin& r) const {
    // A request without Host cannot come from a browser, which always names the host it asked.
    if (r.host && !HostServed(*r.host))
        return ErrorResponse(kMisdirected, "this service answers for " +
                                               ServedNames(m_options.hosts) + ", not for \"" +
                                               Printable(*r.host) + "\" (see --host)");
    const bool allowed = r.origin && (SameOrigin(r) || OriginAllowed(*r.origin));
    if (r.origin && !allowed)
        return ErrorResponse(kForbidden, "requests from the web page at \"" + Printable(*r.origin) +
                                             "\" are refused (see --allow-origin)");
    // Without Origin a browser still says when another site's page made the request (a link, an
    // image, a form sent with GET).
    if (!r.origin && r.fetch_site &&
        (*r.fetch_site == "cross-site" || *r.fetch_site == "same-site"))
        return ErrorResponse(kForbidden, "requests from another site's web page are refused");
    // A request without Origin, or one that is not a preflight, goes on. Its answer gets any CORS
    // headers from AddCorsHeaders.
    if (!r.origin || !r.preflight_for)
        return std::nullopt;
    ApiResponse preflight;
    preflight.status = kNoContent;
    preflight.content_type.clear();
    preflight.summary = "preflight";
    preflight.headers = {{"Access-Control-Allow-Methods", std::string(kAllowMethods)},
                         {"Access-Control-Allow-Headers", std::string(kAllowHeaders)},
                         {"Access-Control-Max-Age", std::string(kPreflightMaxAge)}};
    AddCorsHeaders(r, preflight);
    return preflight;
}

void RequestGuard::AddCorsHeaders(const RequestOrigin& r, ApiResponse& response) const {
    // A same-origin page needs no CORS headers. Vary: Origin stops caches from handing this answer
    // to a different page.
    if (!r.origin || SameOrigin(r) || !OriginAllowed(*r.origin))
        return;
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(*r.origin));
    response.headers.emplace_back("Vary", "Origin");
}

std::optional<std::string> ParseOrigin(std::string_view text) {
    const std::string lower = Lower(text);
    std::string_view rest = lower;
    for (const std::string_view scheme : {"http://", "https://"})
        if (rest.starts_with(scheme)) {
            rest.remove_prefix(scheme.size());
            const auto host = WithoutPort(rest);
            if (!host || host->empty() || rest.find('/') != std::string_view::npos ||
                !(IsHostName(*host) || ParseDottedQuad(*host) || IsIpv6Literal(*host)))
                return std::nullopt;
            return lower;
        }
    return std::nullopt;
}

bool IsHostName(std::string_view text) {
    // A dotted quad is refused here because addresses are served without being named.
    return !text.empty() && !ParseDottedQuad(text) &&
           text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                  "0123456789-.") == std::string_view::npos;
}

} // namespace kx::service
