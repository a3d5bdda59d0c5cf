// The HTTP interface against what reaches it besides well-behaved clients: web pages in a
// browser on this PC, clients that send slowly or not at all, requests to addresses where
// nothing answers. Everything goes as raw bytes.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "service/http_server.h"
#include "tests/service/http_fixture.h"
#include "tests/service/raw_http.h"
#include "tests/support/test_segment.h"

namespace kx::service::test {
namespace {

using Clock = std::chrono::steady_clock;

// A write to one device's setting; each request that gets through to the device shows up as a job
// on the fake port.
const std::string kWrite = "/api/v1/devices/127.0.0.2/settings/output_layout";

// A well-behaved client, while others misbehave.
void ExpectAWriteAnsweredWithinTwoSeconds(std::uint16_t port) {
    // The clock starts before the connection is opened, so a backlog in accepting counts against
    // the two seconds as well as a slow answer.
    const auto t0 = Clock::now();
    RawConnection good(port);
    const RawAnswer a = good.Exchange(
        Request("PUT", kWrite, "Content-Type: application/json\r\n", R"({"value": 3})"));
    EXPECT_EQ(a.status, 200) << a.head;
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
}

TEST_F(HttpTest, WebPagesReachTheServiceOnlyFromItsOwnHostsAndAllowedOrigins) {
    // No token, kx.studio.lan as an extra Host name, and one allowed cross-origin page.
    Start(std::nullopt, {"kx.studio.lan"}, {"http://companion.lan:8000"});
    // The literal address and port the client dials; an Origin built from it counts as the
    // service's own.
    const std::string self = "127.0.0.1:" + std::to_string(service->HttpPort());
    const std::string host = "Host: " + self + "\r\n";
    const std::string json = "Content-Type: application/json\r\n";
    const std::string layout = R"({"value": 12})";
    struct Case {
        std::string request;
        int status;
        // Empty means nothing is required, because find on an empty string matches at position 0.
        std::string in_head; // a header the answer must carry
    };
    const Case cases[] = {
        // DNS rebinding: the page's own name, resolved to 127.0.0.1.
        {Request("PUT", kWrite,
                 "Host: evil.example:8723\r\nOrigin: http://evil.example:8723\r\n" + json, layout),
         421, ""},
        {Request("GET", "/api/v1/devices", "Host: kx.studio.lan.evil.example\r\n"), 421, ""},
        {Request("GET", "/api/v1/devices", "Host: :8723\r\n"), 421, ""},
        // Another site's page, with or without a preflight it never asked for.
        {Request("PUT", kWrite, host + "Origin: http://evil.example:8723\r\n" + json, layout), 403,
         ""},
        {Request("PUT", kWrite, host + "Origin: null\r\n" + json, layout), 403, ""},
        {Request("POST", "/api/v1/devices/127.0.0.2/apply",
                 host + "Origin: http://evil.example\r\nContent-Type: text/plain\r\n",
                 "[Page_Scale]\n Output_Layouts=12\n"),
         403, ""},
        {Request("POST", "/api/v1/devices/127.0.0.2/custom/1",
                 host + "Origin: http://evil.example\r\n"),
         403, ""},
        {Request("GET", "/api/v1/devices?refresh=1", host + "Origin: http://evil.example\r\n"), 403,
         ""},
        {Request("GET", "/api/v1/devices?refresh=1", host + "Sec-Fetch-Site: cross-site\r\n"), 403,
         ""},
        {Request("OPTIONS", kWrite,
                 host + "Origin: http://evil.example\r\nAccess-Control-Request-Method: PUT\r\n"),
         403, ""},
        // Bodies a browser sends anywhere without asking are not read as JSON.
        {Request("PUT", kWrite, host + "Content-Type: text/plain\r\n", layout), 415, ""},
        {Request("PUT", kWrite, host + "Content-Type: application/x-www-form-urlencoded\r\n",
                 layout),
         415, ""},
        {Request("PUT", kWrite, host, layout), 415, ""},
        {Request("POST", "/api/v1/devices/127.0.0.2/apply",
                 host + "Content-Type: multipart/form-data; boundary=x\r\n", "{}"),
         415, ""},
        // Two of a header that decides who is asking.
        {Request("GET", "/api/v1/devices", host + host), 400, ""},
        // What is served: addresses, localhost, --host names, the own and allowed origins.
        {Request("PUT", kWrite, host + "Content-Type: Application/JSON; charset=utf-8\r\n", layout),
         200, ""},
        {Request("GET", "/api/v1/devices", "Host: localhost:8723\r\n"), 200, ""},
        {Request("GET", "/api/v1/devices", "Host: [::1]:8723\r\n"), 200, ""},
        {Request("GET", "/api/v1/devices", "Host: KX.Studio.LAN\r\n"), 200, ""},
        {Request("GET", "/api/v1/devices", "Host: 192.168.1.5\r\n"), 200, ""},
        {Request("GET", "/api/v1/devices", host + "Origin: http://" + self + "\r\n"), 200, ""},
        {Request("GET", "/api/v1/devices", host + "Sec-Fetch-Site: same-origin\r\n"), 200, ""},
        {Request("GET", "/api/v1/devices", host + "Origin: http://companion.lan:8000\r\n"), 200,
         "Access-Control-Allow-Origin: http://companion.lan:8000\r\n"},
        {Request("OPTIONS", kWrite,
                 host + "Origin: http://companion.lan:8000\r\n"
                        "Access-Control-Request-Method: PUT\r\n"
                        "Access-Control-Request-Headers: content-type\r\n"),
         204, "Access-Control-Allow-Headers: Authorization, Content-Type\r\n"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh connection, so a refused request cannot leave state behind for
        // the next one.
        RawConnection raw(service->HttpPort());
        const RawAnswer a = raw.Exchange(c.request);
        EXPECT_EQ(a.status, c.status) << c.request << "\n" << a.head << a.body;
        EXPECT_NE(a.head.find(c.in_head), std::string::npos) << c.request << "\n" << a.head;
    }
    // Only the one allowed write reached the device.
    EXPECT_EQ(port.Jobs().size(), 1u);
    // The answer for a foreign Host lists the accepted names and quotes the refused one, so the
    // text is compared in full.
    RawConnection raw(service->HttpPort());
    const RawAnswer misdirected =
        raw.Exchange(Request("GET", "/api/v1/devices", "Host: evil.example\r\n"));
    EXPECT_EQ(nlohmann::json::parse(misdirected.body)["error"],
              "this service answers for its addresses and localhost, kx.studio.lan, not for "
              "\"evil.example\" (see --host)");
}

TEST_F(HttpTest, ClientsThatSendSlowlyOrNothingDoNotHoldOffOthers) {
    Start();
    std::vector<std::unique_ptr<RawConnection>> idle;
    // More connections than are kept: each sends the start of a request and then nothing.
    for (std::size_t i = 0; i < HttpLimits::kMaxConnections + 10; ++i) {
        // Going ten past kMaxConnections means the test passes only if the good client is still
        // served while these fill every connection the server keeps.
        idle.push_back(std::make_unique<RawConnection>(service->HttpPort()));
        idle.back()->Send("GET /api/v1/devices HTTP/1.1\r\nHo");
    }
    // And some that trickle a header byte now and then.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service->HttpPort()));
        // The request line is complete, so these sit in the middle of their headers while the
        // trickle goes on.
        slow.back()->Send("PUT " + kWrite + " HTTP/1.1\r\n");
    }
    // Three rounds, each sending one byte to every slow client and then timing a write, so a good
    // client must be served between trickles and not only before them.
    for (int round = 0; round < 3; ++round) {
        for (auto& s : slow)
            s->Send("X");
        ExpectAWriteAnsweredWithinTwoSeconds(service->HttpPort());
    }
}

TEST_F(HttpTest, AddressesWhereNothingAnswersLeaveRoomForTheDevicesThatDo) {
    Start();
    // The test relies on lookups being held at the fake port until Release below.
    port.HoldLookups();
    std::mutex mutex;
    std::condition_variable answered;
    std::map<int, int> statuses;
    std::vector<std::thread> lost;
    for (int i = 0; i < 50; ++i)
        lost.emplace_back([&, i] {
            RawConnection raw(service->HttpPort());
            const RawAnswer r =
                raw.Exchange(Request("GET", "/api/v1/devices/127.0.1." + std::to_string(i), ""));
            // Only a 503 is checked here, for its Retry-After; the final map checks how many of
            // each status came back.
            EXPECT_TRUE(r.status != 503 || r.head.find("Retry-After: 2\r\n") != std::string::npos)
                << r.head;
            // The lock covers the map for both the threads and the waiting main thread, and
            // notify_all after each answer makes the main thread test its predicate again.
            std::lock_guard lock(mutex);
            ++statuses[r.status];
            answered.notify_all();
        });
    // The questions beyond those allowed at once are answered while the others wait.
    {
        std::unique_lock lock(mutex);
        // The predicate form also catches answers that came before the wait began; operator[]
        // creates a 503 entry even at zero, which the final comparison expects anyway.
        answered.wait(lock, [&] { return statuses[503] == 50 - kLookupsAtOnce; });
    }
    // Makes sure kLookupsAtOnce lookups are really being held before the good write is timed, so
    // the write is measured while all the allowed lookups are in use.
    port.WaitUntilHeld(kLookupsAtOnce);
    ExpectAWriteAnsweredWithinTwoSeconds(service->HttpPort());
    // Lets the held lookups finish, so their threads can return and be joined.
    port.Release();
    for (auto& t : lost)
        t.join();
    // The held questions end in 404 once released, because nothing answers at those addresses; the
    // rest were refused with 503 while the others waited.
    EXPECT_EQ(statuses, (std::map<int, int>{{404, kLookupsAtOnce}, {503, 50 - kLookupsAtOnce}}));
}

TEST_F(HttpTest, OversizedAndMalformedRequestsAreAnsweredAndReachNoDevice) {
    Start();
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {"GET /api/v1/devices HTTP/1.1\r\nX-Filler: " + std::string(9000, 'a') + "\r\n\r\n", 431},
        {"PUT " + kWrite + " HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
             std::to_string(HttpLimits::kMaxBody + 1) + "\r\n\r\n",
         413},
        {"PUT " + kWrite +
             " HTTP/1.1\r\nContent-Type: application/json\r\n"
             "Transfer-Encoding: chunked\r\n\r\n10001\r\n" +
             std::string(0x10001, ' ') + "\r\n0\r\n\r\n",
         413},
        {"BREW /api/v1/devices HTTP/1.1\r\n\r\n", 405},
        {"GET /api/v1/devices HTTP/9.9\r\n\r\n", 400},
        {"GET\r\n\r\n", 400},
        {"PUT " + kWrite + " HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"GET /api/v1/devices/224.0.0.1 HTTP/1.1\r\n\r\n", 400},
        {"GET /api/v1/devices/239.255.255.250 HTTP/1.1\r\n\r\n", 400},
        {"GET /api/v1/devices/240.0.0.1 HTTP/1.1\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        RawConnection raw(service->HttpPort());
        const RawAnswer a = raw.Exchange(c.request);
        // Only the first 80 characters of a request go into a failure message, because some
        // requests carry thousands of filler bytes.
        EXPECT_EQ(a.status, c.status) << c.request.substr(0, 80) << "\n" << a.head << a.body;
    }
    // None of the cases, not even the well-formed GETs to multicast addresses, may become a device
    // job.
    EXPECT_TRUE(port.Jobs().empty());
}

// The broadcast address of a network this PC is on reaches every device there, not one.
TEST_F(HttpTest, TheBroadcastAddressOfAnAttachedNetworkIs400) {
    kx::test::TestSegment segment({kx::test::SegmentIp(2)});
    KX_REQUIRE_TEST_SEGMENT(segment);
    Start();
    RawConnection raw(service->HttpPort());
    const RawAnswer a = raw.Exchange(Request("GET", "/api/v1/devices/192.0.2.255", ""));
    EXPECT_EQ(a.status, 400) << a.body;
    EXPECT_TRUE(port.Jobs().empty());
}

} // namespace
} // namespace kx::service::test
