/*
 * Turns one parsed HTTP request into an answer. Screen refuses repeated single-valued headers,
 * hands the Host, Origin and fetch-site facts to the RequestGuard, and asks interface paths for
 * the token or a signed-in session. Serve runs Screen again, then sends a path outside the
 * interface to the web page, the session path to SignIn, and every other path to the Api as an
 * ApiRequest, adding CORS headers to interface answers. The path is decoded from the raw target on
 * each call, and query values are read from that same target.
 */
#include "service/http_front.h"

#include "service/http_status.h"
#include "service/web_page.h"

namespace kx::service {
namespace {

// A length mismatch ends the check at once. Each byte goes through unsigned char before tolower,
// because a negative char value there is undefined.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A -1 marks a character that is not a hex digit, and PercentDecoded then keeps the '%' as typed.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes left to right. For "a%41b", at i=1 hi=4 and lo=1, so 'A' (65) is written and i skips the
// two digits, giving "aAb". A malformed "%zz", or a "%4" at the very end, is copied unchanged.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // hi stays -1 unless at least two characters follow the '%', so text[i + 2] is read only
        // when it exists.
        const int hi = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
        const int lo = hi >= 0 ? HexValue(text[i + 2]) : -1;
        if (lo < 0) {
            out += text[i];
            continue;
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The copy owns its text, so the ApiRequest does not depend on the request's header storage.
std::optional<std::string> OptionalText(std::optional<std::string_view> text) {
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// HEAD is answered as GET; the server leaves the body out.
std::string RoutedMethod(const std::string& method) {
    return method == "HEAD" ? "GET" : method;
}

} // namespace

// Linear scan that returns the first match. Screen refuses duplicates of the names that matter, so
// for those names the first value is the only value.
std::optional<std::string_view> HttpRequest::Header(std::string_view name) const {
    for (const auto& [n, value] : headers)
        if (SameNameIgnoringCase(n, name))
            return value;
    return std::nullopt;
}

// Returns 0 when the name is absent. Screen only needs to know whether the count is more than one.
std::size_t HttpRequest::HeaderCount(std::string_view name) const {
    std::size_t count = 0;
    for (const auto& [n, value] : headers)
        count += SameNameIgnoringCase(n, name) ? 1 : 0;
    return count;
}

std::vector<std::string_view> HttpRequest::Headers(std::string_view name) const {
    std::vector<std::string_view> values;
    for (const auto& [n, value] : headers)
        if (SameNameIgnoringCase(n, name))
            values.push_back(value);
    return values;
}

// The query is cut off before decoding, so an encoded "%3F" inside the path stays part of the path
// and does not split it.
std::string DecodedPath(std::string_view target) {
    return PercentDecoded(target.substr(0, target.find('?')));
}

// Parameter names are decoded before they are compared. For "/x?a=1&refresh=1", the pair "a=1" is
// skipped and "1" is returned for "refresh". A bare "?cached" gives "" for "cached". A target
// without '?' gives nothing.
std::optional<std::string> QueryValue(std::string_view target, std::string_view name) {
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos)
        return std::nullopt;
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const std::string_view pair = query.substr(0, query.find('&'));
        // The +1 skips the '&'. The last pair has no '&' after it, so min stops at the end of the
        // query instead of running past it.
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
        const std::size_t eq = pair.find('=');
        if (PercentDecoded(pair.substr(0, eq)) == name)
            return eq == std::string_view::npos ? "" : PercentDecoded(pair.substr(eq + 1));
    }
    return std::nullopt;
}

// m_guard and m_sign_in are built from m_options' fields, so m_options has to be initialised
// first. The class declares the members in that order.
HttpFront::HttpFront(Api& api, FrontOptions options)
    : m_api(api), m_options(std::move(options)), m_guard(m_options.guard),
      m_sign_in(m_options.token) {}

// The preflight method is read only for OPTIONS, so an Access-Control-Request-Method header on any
// other method does not make the guard treat the request as a preflight.
RequestOrigin HttpFront::OriginOf(const HttpRequest& request) const {
    RequestOrigin o{request.Header("Host"), request.Header("Origin"),
                    request.Header("Sec-Fetch-Site"), std::nullopt};
    if (request.method == "OPTIONS")
        o.preflight_for = request.Header("Access-Control-Request-Method");
    return o;
}

// A request with no Origin header counts as coming from the page itself. When Origin is present,
// the guard's same-origin test decides.
bool HttpFront::FromOwnPage(const HttpRequest& request) const {
    const RequestOrigin origin = OriginOf(request);
    return !origin.origin || m_guard.SameOrigin(origin);
}

std::optional<ApiResponse> HttpFront::Screen(const HttpRequest& head) {
    // Two of them could name different hosts or pages to different readers.
    for (const char* single : {"Host", "Origin", "Authorization", "Content-Type"})
        if (head.HeaderCount(single) > 1)
            return ErrorResponse(kBadRequest, std::string("more than one ") + single + " header");
    // Order matters: duplicate headers are refused first, then the guard's answer, then the token
    // check.
    RequestOrigin origin = OriginOf(head);
    const std::string path = DecodedPath(head.target);
    // The page's own files change nothing and are never framed, so another site may link to
    // them (an intranet page pointing at the wall), which a browser marks cross-site. Scripts
    // of other sites still send Origin and are refused.
    if (!IsInterfacePath(path))
        origin.fetch_site.reset();
    // Whatever the guard returns, a refusal or a preflight answer, ends the request here.
    if (auto answer = m_guard.Check(origin))
        return answer;
    // A request passes without the token only if it is for the page's files or the session path.
    // Otherwise SignIn must admit it, either by bearer token or by the session cookie, knowing
    // whether it comes from the page itself.
    if (!IsInterfacePath(path) || path == kSessionPath || m_sign_in.Admits(head, FromOwnPage(head)))
        return std::nullopt;
    ApiResponse r = ErrorResponse(kUnauthorized, "a valid Authorization: Bearer token (or the web "
                                                 "page's sign-in) is required");
    r.headers.emplace_back("WWW-Authenticate", "Bearer");
    // CORS headers are added so that a script on an allowed origin can read this 401 rather than
    // see a network error.
    m_guard.AddCorsHeaders(origin, r);
    return r;
}

// Screen runs again on the whole request, so a caller that skips the head-only call still gets
// every check.
ApiResponse HttpFront::Serve(const HttpRequest& request) {
    if (auto answer = Screen(request))
        return *answer;
    const std::string path = DecodedPath(request.target);
    if (!IsInterfacePath(path))
        return ServeWebPage(request.method, path, request.Header("If-None-Match"));
    // A flag is set only by the exact value "1". A missing Content-Type becomes "".
    const ApiRequest api_request{RoutedMethod(request.method),
                                 path,
                                 std::string(request.Header("Content-Type").value_or("")),
                                 request.body,
                                 QueryValue(request.target, "refresh") == "1",
                                 QueryValue(request.target, "cached") == "1",
                                 OptionalText(request.Header("Last-Event-ID"))};
    ApiResponse r = path == kSessionPath ? m_sign_in.Handle(request, FromOwnPage(request))
                                         : m_api.Handle(api_request);
    // Every interface answer gets CORS headers. Web page answers returned earlier get none.
    m_guard.AddCorsHeaders(OriginOf(request), r);
    return r;
}

} // namespace kx::service
