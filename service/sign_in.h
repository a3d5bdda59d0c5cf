#pragma once
// Who may use the interface when the service has a token: a client that sends it as a bearer
// token, or a browser that signed in with it on the service's own page and holds the session
// cookie. A page cannot set an Authorization header on the event stream, and a token kept in
// the page would be open to any script that got into it; the HttpOnly cookie is neither.
#include <optional>
#include <string>
#include <string_view>

#include "service/api.h"
#include "service/guess_limit.h"
#include "service/sessions.h"

namespace kx::service {

struct HttpRequest;

inline constexpr std::string_view kSessionPath = "/api/v1/session";

class SignIn {
public:
    explicit SignIn(std::optional<std::string> token);

    // True when the request may use the interface. `own_page` says that no other web page
    // sent it (no Origin, or the service's own): only then does the cookie count, since a
    // browser attaches it to requests from other pages of the same site too.
    bool Admits(const HttpRequest& request, bool own_page);
    // GET, POST and DELETE of the session resource; needs no token.
    ApiResponse Handle(const HttpRequest& request, bool own_page);

private:
    ApiResponse State(const HttpRequest& request, bool own_page);
    ApiResponse Open(const HttpRequest& request);
    ApiResponse Close(const HttpRequest& request);

    std::optional<std::string> m_token;
    SessionTable m_sessions;
    GuessLimit m_guesses;
};

} // namespace kx::service
