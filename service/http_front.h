#pragma once
// The path of one HTTP request from its bytes' meaning to the Api, apart from sockets: who may
// send it (Host, Origin, token), then the resource it names. The server asks twice: once the
// head has arrived, so that a refused request's body is never read, and once the body has.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/api.h"
#include "service/request_guard.h"
#include "service/sign_in.h"

namespace kx::service {

struct HttpRequest {
    std::string method;
    std::string target; // path and query as sent, still percent-encoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer; // the client's address, without its port

    // The first header of this name (names compare without case).
    std::optional<std::string_view> Header(std::string_view name) const;
    std::size_t HeaderCount(std::string_view name) const;
    // Every header of this name, in order.
    std::vector<std::string_view> Headers(std::string_view name) const;
};

struct FrontOptions {
    // Every request carries it as a bearer token, or the cookie of a session signed in with it.
    std::optional<std::string> token;
    GuardOptions guard;
};

class HttpFront {
public:
    HttpFront(Api& api, FrontOptions options);

    // An answer when the head alone settles the request: not for a host served here, from a
    // web page that may not use the service, a preflight, or without the token. The page's own
    // files and the sign-in need no token: the page must load to ask for it.
    std::optional<ApiResponse> Screen(const HttpRequest& head);
    // The whole request (screened again); never throws.
    ApiResponse Serve(const HttpRequest& request);

private:
    RequestOrigin OriginOf(const HttpRequest& request) const;
    bool FromOwnPage(const HttpRequest& request) const;

    Api& m_api;
    FrontOptions m_options;
    RequestGuard m_guard;
    SignIn m_sign_in;
};

// The target's path with %XX sequences decoded (others kept as they are), without the query.
std::string DecodedPath(std::string_view target);
// The first value of a query parameter, decoded; nothing when the target has none.
std::optional<std::string> QueryValue(std::string_view target, std::string_view name);

} // namespace kx::service
