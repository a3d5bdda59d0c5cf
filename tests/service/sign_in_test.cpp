// Signing a browser in with the token: the session cookie then stands for the token, but only
// on requests from the service's own page, and only until signing out.
#include <regex>

#include "service/guess_limit.h"
#include "service/sessions.h"
#include "tests/service/http_fixture.h"
#include "tests/service/raw_http.h"

namespace kx::service::test {
namespace {

const std::string kToken = "s3cret-token";
// This header line is added to each request whose body is JSON.
const std::string kJson = "Content-Type: application/json\r\n";

std::string SetCookieOf(const RawAnswer& a) {
    // The leading "\r\n" keeps the status line from matching. icase lets the header name come in
    // any case. The result is empty when no Set-Cookie is sent.
    const std::regex line("\r\nSet-Cookie: ([^\r]*)\r\n", std::regex::icase);
    std::smatch m;
    return std::regex_search(a.head, m, line) ? m[1].str() : "";
}

class SignInTest : public HttpTest {
protected:
    RawAnswer Send(const std::string& method, const std::string& path, const std::string& extra,
                   const std::string& body = "") {
        // Each request goes over a fresh connection, so only the headers given carry anything
        // between requests.
        RawConnection c(service->HttpPort());
        return c.Exchange(Request(method, path, Host() + extra, body));
    }
    std::string Host() const {
        return "Host: 127.0.0.1:" + std::to_string(service->HttpPort()) + "\r\n";
    }
    std::string OwnOrigin() const {
        return "Origin: http://127.0.0.1:" + std::to_string(service->HttpPort()) + "\r\n";
    }
    // Signs in and gives the Cookie header line the browser would send from then on.
    std::string SignedIn() {
        const RawAnswer a = Send("POST", "/api/v1/session", OwnOrigin() + kJson,
                                 R"({"token": ")" + kToken + R"("})");
        EXPECT_EQ(a.status, 204) << a.head << a.body;
        const std::string set = SetCookieOf(a);
        // The session id is 32 lower-case hex characters.
        EXPECT_TRUE(std::regex_match(
            set, std::regex("kx7214_session=[0-9a-f]{32}; HttpOnly; SameSite=Strict; Path=/")))
            << set;
        // Another cookie comes first, as browsers put several in one line. The session part is the
        // text before the first ';', giving "Cookie: theme=dark; kx7214_session=<32 hex>\r\n".
        return "Cookie: theme=dark; " + set.substr(0, set.find(';')) + "\r\n";
    }
};

TEST_F(SignInTest, TheCookieStandsForTheTokenOnlyOnTheServicesOwnPage) {
    Start(kToken, {}, {"http://companion.lan:8000"});
    const std::string cookie = SignedIn();
    struct Case {
        std::string what, headers;
        int status;
    };
    // The cookie alone passes only with no Origin or the service's own. A session not opened, or
    // an empty one, gets 401. Foreign sites and Sec-Fetch-Site same-site get 403, while a bearer
    // token alone is still enough for /api/v1/session.
    const Case cases[] = {
        {"no Origin", cookie, 200},
        {"own page", cookie + OwnOrigin(), 200},
        {"another session", "Cookie: kx7214_session=00112233445566778899aabbccddeeff\r\n", 401},
        {"empty cookie", "Cookie: kx7214_session=\r\n", 401},
        {"cookie split over headers", "Cookie: a=b\r\n" + cookie, 200},
        // A page the service lets in must still send the token: the cookie is not its own.
        {"allowed other page", cookie + "Origin: http://companion.lan:8000\r\n", 401},
        {"other site", cookie + "Origin: http://evil.example\r\n", 403},
        {"same site, other port", cookie + "Sec-Fetch-Site: same-site\r\n", 403},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Send("GET", "/api/v1/devices", c.headers).status, c.status) << c.what;
    // "required" is true because a token was set. "signed_in" follows the cookie or the bearer
    // token.
    EXPECT_EQ(Send("GET", "/api/v1/session", cookie).body, R"({"required":true,"signed_in":true})");
    EXPECT_EQ(Send("GET", "/api/v1/session", "").body, R"({"required":true,"signed_in":false})");
    EXPECT_EQ(Send("GET", "/api/v1/session", "Authorization: Bearer " + kToken + "\r\n").body,
              R"({"required":true,"signed_in":true})");
}

TEST_F(SignInTest, SigningOutForgetsTheSession) {
    Start(kToken);
    const std::string cookie = SignedIn();
    // A second session opened from the same address shows that signing out ends only the one whose
    // cookie was sent.
    const std::string other = SignedIn();
    const RawAnswer out = Send("DELETE", "/api/v1/session", OwnOrigin() + cookie);
    EXPECT_EQ(out.status, 204);
    // Max-Age=0 with an empty value makes the browser drop its cookie.
    EXPECT_EQ(SetCookieOf(out), "kx7214_session=; HttpOnly; SameSite=Strict; Path=/; Max-Age=0");
    EXPECT_EQ(Send("GET", "/api/v1/devices", cookie).status, 401);
    EXPECT_EQ(Send("GET", "/api/v1/devices", other).status, 200);
}

TEST_F(SignInTest, WrongOrMalformedSignInsAreRefusedAndGuessingIsStopped) {
    Start(kToken);
    struct Case {
        std::string headers, body;
        int status;
    };
    // The first three bodies are wrong tokens, including the right one with a trailing blank. A
    // non-string token, a non-object body or plain text gives 400, and any content type but JSON
    // gives 415.
    const Case cases[] = {
        {kJson, R"({"token": "s3cret"})", 401},
        {kJson, R"({"token": "s3cret-token "})", 401},
        {kJson, R"({"token": ""})", 401},
        {kJson, R"({"token": 5})", 400},
        {kJson, R"(["s3cret-token"])", 400},
        {kJson, "s3cret-token", 400},
        // A form on another site could send these without asking first.
        {"Content-Type: text/plain\r\n", R"({"token": "s3cret-token"})", 415},
        {"", R"({"token": "s3cret-token"})", 415},
    };
    for (const Case& c : cases) {
        const RawAnswer a = Send("POST", "/api/v1/session", c.headers, c.body);
        EXPECT_EQ(a.status, c.status) << c.body;
        EXPECT_EQ(SetCookieOf(a), "") << c.body;
    }
    // Five wrong tokens so far (the first three and two more): the right one waits too now.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Send("POST", "/api/v1/session", kJson, R"({"token": "guess"})").status, 401);
    const RawAnswer limited =
        Send("POST", "/api/v1/session", kJson, R"({"token": ")" + kToken + R"("})");
    // Once the limit is reached the correct token is refused too, with a Retry-After header.
    EXPECT_EQ(limited.status, 429);
    EXPECT_NE(limited.head.find("Retry-After: "), std::string::npos);
    // The bearer token itself still works.
    EXPECT_EQ(Send("GET", "/api/v1/devices", "Authorization: Bearer " + kToken + "\r\n").status,
              200);
}

TEST_F(SignInTest, WithoutATokenSigningInIsAcceptedAndNothingIsSet) {
    Start();
    // With no token configured, any token is accepted and no cookie is set.
    const RawAnswer a = Send("POST", "/api/v1/session", kJson, R"({"token": "anything"})");
    EXPECT_EQ(a.status, 204);
    EXPECT_EQ(SetCookieOf(a), "");
    EXPECT_EQ(Send("GET", "/api/v1/session", "").body, R"({"required":false,"signed_in":true})");
    // Signing out with no session is still answered with 204.
    EXPECT_EQ(Send("DELETE", "/api/v1/session", "").status, 204);
}

// Time moves only when a test moves it. Fn captures this, so the clock must outlive whatever holds
// the function.
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    std::function<std::chrono::steady_clock::time_point()> Fn() {
        return [this] { return now; };
    }
};

TEST(SessionTable, TheLeastRecentlyUsedMakesRoomAndIdleSessionsEnd) {
    using namespace std::chrono_literals;
    FakeClock clock;
    // The table holds at most two sessions, and a session ends after an hour idle.
    SessionTable table(2, 1h, clock.Fn());
    const std::string a = table.Open();
    clock.now += 1min;
    const std::string b = table.Open();
    EXPECT_NE(a, b);
    clock.now += 1min;
    EXPECT_TRUE(table.Use(a)); // now b is the least recently used
    // Opening a third session ends b, the least recently used.
    const std::string c = table.Open();
    EXPECT_TRUE(table.Use(a));
    EXPECT_FALSE(table.Use(b));
    EXPECT_TRUE(table.Use(c));
    // Only the whole id matches: a prefix, an id with an extra character, and an empty one all
    // fail.
    EXPECT_FALSE(table.Use(a.substr(0, 31)));
    EXPECT_FALSE(table.Use(a + "0"));
    EXPECT_FALSE(table.Use(""));
    // c was last used at 2 min and is used again at 61 min, so idle time runs from the last use.
    clock.now += 59min;
    EXPECT_TRUE(table.Use(c)); // use keeps it alive
    clock.now += 1h;
    // At 121 min exactly one hour has passed since c's last use, and that already ends it.
    EXPECT_FALSE(table.Use(c));
    const std::string d = table.Open();
    table.Close(d);
    EXPECT_FALSE(table.Use(d));
}

TEST(GuessLimit, AnAddressWaitsOutItsWindowAndOthersAreNotHeld) {
    using namespace std::chrono_literals;
    FakeClock clock;
    // Two failures are allowed within a one-minute window.
    GuessLimit limit(2, 1min, clock.Fn());
    limit.Failed("192.0.2.1");
    clock.now += 10s;
    EXPECT_EQ(limit.WaitFor("192.0.2.1"), 0s);
    limit.Failed("192.0.2.1");
    // The window began with the first failure at 0 s, so at 10 s the address waits the remaining
    // 50 s.
    EXPECT_EQ(limit.WaitFor("192.0.2.1"), 50s);
    EXPECT_EQ(limit.WaitFor("192.0.2.2"), 0s);
    clock.now += 50s;
    EXPECT_EQ(limit.WaitFor("192.0.2.1"), 0s);
    limit.Failed("192.0.2.1"); // a new window
    // One failure in the new window is below the limit, so there is no wait.
    EXPECT_EQ(limit.WaitFor("192.0.2.1"), 0s);
}

} // namespace
} // namespace kx::service::test
