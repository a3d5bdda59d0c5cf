// The web page as kx7214d serves it: its files at its addresses, with the headers that keep a
// browser from running anything but the page's own code, and without the token the page must
// load to ask for.
#include <regex>

#include "model/preview_geometry.h"
#include "service/web_files.h"
#include "tests/service/http_fixture.h"
#include "tests/service/raw_http.h"

namespace kx::service::test {
namespace {

// Passed to Start so the service requires a token; the tests then check which addresses answer
// without it.
const std::string kToken = "s3cret-token";

// The value of the answer's header `name`; empty when it has none.
std::string HeaderOf(const RawAnswer& a, const std::string& name) {
    // The header name must open the head or follow a CRLF, and the value runs up to the next CR.
    // icase lets a lowercase header still match, so with a head holding "etag: \"ab\"\r\n",
    // HeaderOf(a, "ETag") gives "\"ab\"".
    const std::regex line("(^|\r\n)" + name + ": ([^\r]*)\r\n", std::regex::icase);
    std::smatch m;
    // Group 1 is only the line-start alternative; group 2 holds the value.
    return std::regex_search(a.head, m, line) ? m[2].str() : "";
}

// Sends hand-built requests so each test controls every header exactly and reads the answer's head
// as raw text.
class WebPageTest : public HttpTest {
protected:
    // Each call opens a fresh connection. `extra` goes after the Host line, so each header in it
    // must end with CRLF.
    RawAnswer Get(const std::string& path, const std::string& extra = "") {
        RawConnection c(service->HttpPort());
        return c.Exchange(Request("GET", path, Host() + extra));
    }
    // Names the loopback address and the service's own port; OtherSitesGetNoPage shows that any
    // other host name gets 421.
    std::string Host() const {
        return "Host: 127.0.0.1:" + std::to_string(service->HttpPort()) + "\r\n";
    }
};

TEST_F(WebPageTest, ThePageIsServedAtItsAddressesWithoutTheTokenAndTheInterfaceStillNeedsIt) {
    Start(kToken);
    // The expected body comes from the embedded files, so the test follows whatever page is built
    // in.
    const std::string_view index = FindWebFile("/index.html")->bytes;
    struct Case {
        std::string method, path;
        int status;
        // Error rows pass {} so that only their status is compared.
        std::string_view body; // checked when not empty
    };
    // Only the root, /index.html, a single /device/<address> segment and /tsl serve the page. An
    // empty or deeper device path, an encoded ".." and unknown files get 404. POST gets 405, the
    // interface and /metrics get 401 without the token, and the session query answers that a token
    // is required.
    const Case cases[] = {
        {"GET", "/", 200, index},
        {"GET", "/index.html", 200, index},
        {"GET", "/device/127.0.0.2", 200, index},
        {"GET", "/tsl", 200, index},
        {"GET", "/device/", 404, {}},
        {"GET", "/device/127.0.0.2/extra", 404, {}},
        {"GET", "/no-such-file.js", 404, {}},
        {"GET", "/%2e%2e/CMakeLists.txt", 404, {}},
        {"POST", "/", 405, {}},
        {"GET", "/api", 401, {}},
        {"GET", "/api/v1/devices", 401, {}},
        {"GET", "/api/v1/layouts", 401, {}},
        {"GET", "/metrics", 401, {}},
        {"GET", "/api/v1/session", 200, R"({"required":true,"signed_in":false})"},
    };
    // A new connection per case keeps one answer from reaching the next request.
    for (const Case& c : cases) {
        RawConnection conn(service->HttpPort());
        const RawAnswer a = conn.Exchange(Request(c.method, c.path, Host()));
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.path << "\n" << a.head;
        if (!c.body.empty()) {
            EXPECT_EQ(a.body, c.body) << c.path;
        }
    }
    // HEAD tells the length GET would carry and carries nothing.
    const auto head = client->Head("/");
    // Asserted rather than expected, because the next lines dereference head.
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // The length is that of the full page even though the body is empty.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(index.size()));
    EXPECT_TRUE(head->body.empty());
}

// With nosniff a browser refuses a script or style sheet served as anything else.
TEST_F(WebPageTest, EveryEmbeddedFileIsServedWithTheTypeOfItsExtensionAndThePagesHeaders) {
    Start(kToken);
    // Keys include the dot. An embedded file with an unlisted extension makes .at throw, and a
    // path without a dot makes substr throw; either way the test fails.
    const std::map<std::string, std::string> types = {{".html", "text/html; charset=utf-8"},
                                                      {".js", "text/javascript; charset=utf-8"},
                                                      {".mjs", "text/javascript; charset=utf-8"},
                                                      {".css", "text/css; charset=utf-8"},
                                                      {".svg", "image/svg+xml"},
                                                      {".png", "image/png"},
                                                      {".json", "application/json"},
                                                      {".ico", "image/x-icon"}};
    // Keeps the loop from passing by checking nothing.
    ASSERT_FALSE(WebFiles().empty());
    for (const WebFile& f : WebFiles()) {
        const std::string path(f.path);
        const RawAnswer a = Get(path);
        EXPECT_EQ(a.status, 200) << path;
        EXPECT_EQ(a.body, f.bytes) << path;
        EXPECT_EQ(HeaderOf(a, "Content-Type"), types.at(path.substr(path.rfind('.')))) << path;
        EXPECT_EQ(HeaderOf(a, "ETag"), f.etag) << path;
        // The tag must be quoted and hold 32 lowercase hex digits.
        EXPECT_TRUE(std::regex_match(std::string(f.etag), std::regex("\"[0-9a-f]{32}\""))) << path;
        EXPECT_EQ(HeaderOf(a, "Cache-Control"), "no-cache") << path;
        EXPECT_EQ(HeaderOf(a, "Content-Security-Policy"),
                  "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src "
                  "'self'; connect-src 'self'; frame-ancestors 'none'")
            << path;
        EXPECT_EQ(HeaderOf(a, "X-Content-Type-Options"), "nosniff") << path;
        EXPECT_EQ(HeaderOf(a, "Referrer-Policy"), "no-referrer") << path;
    }
}

TEST_F(WebPageTest, ABrowserHoldingTheCurrentFileIsToldNotModified) {
    Start();
    const std::string etag(FindWebFile("/index.html")->etag);
    struct Case {
        std::string if_none_match;
        int status;
    };
    // An exact, weak, listed or wildcard match gives 304. Another tag, an empty value, or the tag
    // missing its last hex digit gives 200. For "\"0123…ef\"", substr drops "f\"" and the quote is
    // put back.
    const Case cases[] = {
        {etag, 304}, {"W/" + etag, 304}, {"\"older\", " + etag, 304},
        {"*", 304},  {"\"older\"", 200}, {etag.substr(0, etag.size() - 2) + "\"", 200},
        {"", 200},
    };
    for (const Case& c : cases) {
        // A device path serves index.html, so that file's tag applies there too.
        const RawAnswer a = Get("/device/127.0.0.2", "If-None-Match: " + c.if_none_match + "\r\n");
        EXPECT_EQ(a.status, c.status) << c.if_none_match;
        // The tag is sent with 304 and 200 alike, so the browser keeps a current tag.
        EXPECT_EQ(HeaderOf(a, "ETag"), etag) << c.if_none_match;
        if (c.status == 304) {
            EXPECT_TRUE(a.body.empty());
            // A 304 carries no Content-Length header at all.
            EXPECT_EQ(HeaderOf(a, "Content-Length"), "");
        }
    }
}

// Another site's script or a rebound host name gets nothing, not even the page. A link from
// another site (an intranet page pointing at the wall) opens the page, whose files change
// nothing, while the interface stays closed to it.
TEST_F(WebPageTest, OtherSitesGetNoPage) {
    Start();
    const std::string self = std::to_string(service->HttpPort());
    // An Origin from another site is refused even for the page. A cross-site navigation still gets
    // the page, but the interface answers 403 to both cross-site and same-site fetch metadata.
    EXPECT_EQ(Get("/", "Origin: http://evil.example\r\n").status, 403);
    EXPECT_EQ(Get("/", "Sec-Fetch-Site: cross-site\r\n").status, 200);
    EXPECT_EQ(Get("/api/v1/devices", "Sec-Fetch-Site: cross-site\r\n").status, 403);
    EXPECT_EQ(Get("/api/v1/devices?refresh=1", "Sec-Fetch-Site: same-site\r\n").status, 403);
    // A Host name other than the service's own address gets 421 Misdirected Request.
    RawConnection rebound(service->HttpPort());
    EXPECT_EQ(rebound.Exchange(Request("GET", "/", "Host: evil.example:" + self + "\r\n")).status,
              421);
}

TEST_F(HttpTest, LayoutsGiveThePanelsGeometry) {
    Start();
    const auto r = Get("/api/v1/layouts");
    // This test uses HttpTest's own Get, which is read through Status and Json rather than as a
    // RawAnswer.
    ASSERT_EQ(Status(r), 200);
    const nlohmann::json doc = Json(r);
    EXPECT_EQ(doc["width"], 540);
    EXPECT_EQ(doc["height"], 300);
    ASSERT_EQ(doc["colours"].size(), 16u);
    EXPECT_EQ(doc["colours"][0], "#000000");
    EXPECT_EQ(doc["colours"][1], "#0000ff");
    ASSERT_EQ(doc["layouts"].size(), 16u);
    // Every window of layout 0 must equal the shared table that the panel also reads.
    for (int w = 0; w < kLineCount; ++w) {
        const Rect& want = LayoutTable()[0][static_cast<std::size_t>(w)];
        const auto& got = doc["layouts"][0]["windows"][w];
        EXPECT_EQ(got, (nlohmann::json{{"left", want.left},
                                       {"top", want.top},
                                       {"width", want.width},
                                       {"height", want.height}}))
            << w;
    }
    // Layout 12 shows input 4 alone.
    EXPECT_EQ(doc["layouts"][12]["windows"], nlohmann::json::parse(R"([null, null, null,
                  {"left": 0, "top": 0, "width": 540, "height": 300}])"));
    EXPECT_TRUE(doc["layouts"][12]["lines"][0].is_null());

    // Input 2 of layout 3 with its labels on the right, as the panel computes it.
    kx7214_page_data record{};
    // Layout 3, line index 1 (input 2), with the UMD, audio and input labels all at position 2.
    record.kx7214_output_layout = 3;
    record.kx7214_umd_postion[1] = 2;
    record.kx7214_audio_postion[1] = 2;
    record.kx7214_input_postion[1] = 2;
    PreviewGeometry g{};
    // Window geometry is computed first, then the three label geometries, all into g from the same
    // record.
    ComputeWindowGeometry(record, g);
    ComputeUmdGeometry(record, g);
    ComputeAudioGeometry(record, g);
    ComputeInputGeometry(record, g);
    // Each label kind is indexed by position value, so line["umd"][2] is the rectangle for
    // position 2.
    const auto& line = doc["layouts"][3]["lines"][1];
    const UmdData& u = g.m_my_umd_data[1];
    EXPECT_EQ(line["umd"][2], (nlohmann::json{{"left", u.iUmdLeft},
                                              {"top", u.iUmdTop},
                                              {"width", u.iUmdWidth},
                                              {"height", u.iUmdHeight}}));
    const AudioData& m = g.m_my_audio_data[1];
    EXPECT_EQ(line["audio"][2]["left"], m.iAudioLeft);
    EXPECT_EQ(line["audio"][1]["left"], m.iAudioLeft); // 1 and 2 both stand for Right
    const InputData& in = g.m_my_input_data[1];
    EXPECT_EQ(line["input"][2]["left"], in.iInputLeft);
    // Position 0 gives another left, so the check above depends on the position chosen.
    EXPECT_NE(line["input"][0]["left"], in.iInputLeft);
}

} // namespace
} // namespace kx::service::test
