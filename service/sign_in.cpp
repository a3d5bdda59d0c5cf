/*
 * Decides whether a request may use the interface, and serves the session resource through which a
 * browser signs in and out. Admits takes a matching bearer header first and, only for requests
 * from the service's own page, any session cookie value that the session table accepts. Handle
 * picks the action by method. GET and HEAD report whether a token is needed and whether this
 * request is admitted. POST exchanges the right token for a fresh session cookie, counting wrong
 * guesses per peer address in m_guesses. DELETE closes every session the request names and tells
 * the browser to drop the cookie.
 */
#include "service/sign_in.h"

#include <nlohmann/json.hpp>

#include "service/http_front.h"
#include "service/http_routes.h"
#include "service/http_status.h"
#include "service/token.h"

namespace kx::service {
namespace {

// Matched by SessionIds and written by Open and Close, so all three agree on the name.
constexpr std::string_view kCookie = "kx7214_session";
// No Secure attribute: the service speaks plain HTTP on loopback or the studio's LAN, and a
// browser drops a Secure cookie that comes over plain HTTP. SameSite=Strict keeps other sites'
// pages from sending it; HttpOnly keeps it from the page's own scripts.
constexpr std::string_view kCookieAttributes = "; HttpOnly; SameSite=Strict; Path=/";

// Every value of the session cookie the request carries ("Cookie: a=1; kx7214_session=...").
std::vector<std::string_view> SessionIds(const HttpRequest& request) {
    // The views point into the request's headers and are valid only while the request lives.
    std::vector<std::string_view> ids;
    // Each value is kept, so a stale cookie sent beside a live one still admits through the live
    // one.
    for (std::string_view rest : request.Headers("Cookie")) {
        while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            const std::string_view pair = Trimmed(rest.substr(0, semi));
            // With no ';' left the whole rest is consumed, which ends the loop.
            rest.remove_prefix(semi == std::string_view::npos ? rest.size() : semi + 1);
            // The '=' test keeps a cookie whose name only begins with kCookie from matching. For
            // example, "a=1; kx7214_session=abc" yields just "abc".
            if (pair.starts_with(kCookie) && pair.substr(kCookie.size()).starts_with('='))
                ids.push_back(pair.substr(kCookie.size() + 1));
        }
    }
    return ids;
}

ApiResponse NoContent(std::string summary) {
    // A 204 carries no body, so the content type is cleared as well.
    ApiResponse r;
    r.status = kNoContent;
    r.content_type.clear();
    r.summary = std::move(summary);
    return r;
}

// The token of a {"token": "..."} body; nothing when the body is not one.
std::optional<std::string> TokenOf(const std::string& body) {
    // The third argument turns off exceptions. Text that fails to parse gives a discarded value,
    // which is not an object, so the result is nothing.
    const auto doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_object() || !doc.contains("token") || !doc["token"].is_string())
        return std::nullopt;
    return doc["token"].get<std::string>();
}

} // namespace

SignIn::SignIn(std::optional<std::string> token) : m_token(std::move(token)) {}

bool SignIn::Admits(const HttpRequest& request, bool own_page) {
    // A missing header becomes "", which lacks the "Bearer " prefix and so never matches.
    if (!m_token || AuthorizationMatches(request.Header("Authorization").value_or(""), *m_token))
        return true;
    // A cookie from a request another page sent is not enough, however valid it is.
    if (!own_page)
        return false;
    // The first id the session table takes ends the search.
    for (const std::string_view id : SessionIds(request))
        if (m_sessions.Use(id))
            return true;
    return false;
}

ApiResponse SignIn::Handle(const HttpRequest& request, bool own_page) {
    if (request.method == "GET" || request.method == "HEAD")
        return State(request, own_page);
    if (request.method == "POST")
        return Open(request);
    if (request.method == "DELETE")
        return Close(request);
    // 405, with an Allow header listing the four methods Handle serves.
    ApiResponse r = ErrorResponse(kMethodNotAllowed, request.method + " is not allowed here");
    r.headers.emplace_back("Allow", "GET, HEAD, POST, DELETE");
    return r;
}

ApiResponse SignIn::State(const HttpRequest& request, bool own_page) {
    ApiResponse r;
    r.body =
        JsonText({{"required", m_token.has_value()}, {"signed_in", Admits(request, own_page)}});
    r.summary = "session state";
    return r;
}

ApiResponse SignIn::Open(const HttpRequest& request) {
    // The media type is checked before the body is parsed.
    if (auto why = RefusedBodyType(RouteBody::Json,
                                   MediaType(request.Header("Content-Type").value_or(""))))
        return ErrorResponse(kUnsupportedMediaType, *why);
    const auto given = TokenOf(request.body);
    if (!given)
        return ErrorResponse(kBadRequest, R"(send {"token": "..."})");
    // Without a token every request is admitted; the page need not know the difference.
    if (!m_token)
        return NoContent("signed in (no token is needed)");
    // The wait is checked before any comparison, so an address that is held back cannot test
    // guesses meanwhile.
    const auto wait = m_guesses.WaitFor(request.peer);
    if (wait > GuessLimit::Clock::duration::zero()) {
        // Rounded up, so a wait of 1.2 s is reported as 2 s and a positive wait is never told as
        // 0.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
        ApiResponse r = ErrorResponse(kTooManyRequests, "too many wrong tokens from this address; "
                                                        "try again in " +
                                                            std::to_string(seconds) + " s");
        r.headers.emplace_back("Retry-After", std::to_string(seconds));
        return r;
    }
    if (!SameInConstantTime(*given, *m_token)) {
        // Only a wrong token is recorded against the peer.
        m_guesses.Failed(request.peer);
        ApiResponse r = ErrorResponse(kUnauthorized, "that is not the service's token");
        r.headers.emplace_back("WWW-Authenticate", "Bearer");
        return r;
    }
    ApiResponse r = NoContent("signed in");
    // The cookie value is whatever m_sessions.Open() returns for the new session.
    r.headers.emplace_back("Set-Cookie", std::string(kCookie) + "=" + m_sessions.Open() +
                                             std::string(kCookieAttributes));
    return r;
}

ApiResponse SignIn::Close(const HttpRequest& request) {
    // Each named id is closed, without checking first whether it was known.
    for (const std::string_view id : SessionIds(request))
        m_sessions.Close(id);
    ApiResponse r = NoContent("signed out");
    // An empty value with Max-Age=0 makes the browser drop the cookie. Path must match the one it
    // was set with.
    r.headers.emplace_back("Set-Cookie", std::string(kCookie) + "=" +
                                             std::string(kCookieAttributes) + "; Max-Age=0");
    return r;
}

} // namespace kx::service
