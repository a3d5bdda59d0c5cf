// The live event stream as a client reads it off the socket: the bytes of each event, what a
// reconnecting client is given again, the limit on clients, and clients that stop reading.
#include <gmock/gmock.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/service/http_fixture.h"
#include "tests/service/raw_http.h"

namespace kx::service::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

std::string StreamRequest(const std::string& extra_headers = "") {
    return "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra_headers + "\r\n";
}

// The ids of the events in `text`, in order.
std::vector<std::uint64_t> Ids(const std::string& text) {
    std::vector<std::uint64_t> ids;
    const std::regex id("(^|\n)id: ([0-9]+)\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator();
         ++it)
        ids.push_back(std::stoull((*it)[2]));
    return ids;
}

template <class Pred> bool Eventually(Pred pred) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(HttpTest, EachEventIsItsIdTypeAndOneLineOfJson) {
    Start();
    RawConnection stream(service->HttpPort());
    const RawAnswer head = stream.Exchange(StreamRequest());
    ASSERT_EQ(head.status, 200) << head.head;
    EXPECT_THAT(head.head, HasSubstr("Content-Type: text/event-stream\r\n"));
    EXPECT_THAT(head.head, HasSubstr("Cache-Control: no-store\r\n"));
    EXPECT_THAT(head.head, Not(HasSubstr("Content-Length")));
    // A name from a device may hold a line break or quotes: it must not end the data line.
    service->Events().Publish(
        "device", {{"event", "offline"}, {"device", "127.0.0.2"}, {"name", "A \"B\"\nC"}});
    service->Events().Publish("label", {{"device", "127.0.0.2"}, {"line", 0}, {"text", "CAM 1"}});
    EXPECT_EQ(stream.ReadUntil("\n\n"),
              "id: 1\nevent: device\n"
              "data: {\"event\":\"offline\",\"device\":\"127.0.0.2\",\"name\":\"A \\\"B\\\"\\nC\"}"
              "\n\n");
    EXPECT_EQ(stream.ReadUntil("\n\n"),
              "id: 2\nevent: label\ndata: {\"device\":\"127.0.0.2\",\"line\":0,\"text\":\"CAM 1\"}"
              "\n\n");
}

TEST_F(HttpTest, AReconnectingClientGetsTheKeptEventsAfterItsLastId) {
    struct Case {
        const char* what;
        std::optional<std::string> last_event_id;
        std::uint64_t first; // of the replayed events; 0: none
        std::size_t count;
    };
    // 1,005 events published: 6 to 1,005 are kept.
    const Case cases[] = {
        {"no header: from now on", std::nullopt, 0, 0},
        {"the last few", "1000", 1001, 5},
        {"older than what is kept: all kept", "3", 6, 1000},
        {"zero: all kept", "0", 6, 1000},
        {"not a number: from now on", "-1", 0, 0},
        {"from before a restart: all kept", "99999", 6, 1000},
    };
    for (const Case& c : cases) {
        Start();
        for (int i = 1; i <= 1005; ++i)
            service->Events().Publish("outcome", {{"n", i}});
        RawConnection stream(service->HttpPort());
        const std::string header =
            c.last_event_id ? "Last-Event-ID: " + *c.last_event_id + "\r\n" : "";
        ASSERT_EQ(stream.Exchange(StreamRequest(header)).status, 200) << c.what;
        service->Events().Publish("device", {{"event", "found"}});
        std::vector<std::uint64_t> ids = Ids(stream.ReadUntil("event: device\n"));
        ASSERT_FALSE(ids.empty()) << c.what;
        EXPECT_EQ(ids.back(), 1006u) << c.what; // the live event after the replay
        ids.pop_back();
        EXPECT_EQ(ids.size(), c.count) << c.what;
        if (!ids.empty()) {
            EXPECT_EQ(ids.front(), c.first) << c.what;
            EXPECT_EQ(ids.back(), 1005u) << c.what;
        }
    }
}

TEST_F(HttpTest, The33rdStreamClientIs503UntilAPlaceIsFree) {
    Start();
    std::vector<std::unique_ptr<RawConnection>> streams;
    for (std::size_t i = 0; i < EventHub::kMaxClients; ++i) {
        streams.push_back(std::make_unique<RawConnection>(service->HttpPort()));
        ASSERT_EQ(streams.back()->Exchange(StreamRequest()).status, 200) << i;
    }
    RawConnection extra(service->HttpPort());
    const RawAnswer refused = extra.Exchange(StreamRequest());
    EXPECT_EQ(refused.status, 503);
    EXPECT_THAT(refused.head, HasSubstr("Retry-After: "));
    EXPECT_THAT(refused.body, HasSubstr("\"error\""));
    // The streams hold no handler thread: ordinary requests are answered meanwhile.
    EXPECT_EQ(Status(Get("/api/v1/devices")), 200);
    EXPECT_THAT(Get("/metrics")->body, HasSubstr("\nkx7214_event_clients 32\n"));
    // A client that leaves frees its place as soon as the service notices.
    streams.pop_back();
    EXPECT_TRUE(Eventually([&] {
        RawConnection again(service->HttpPort());
        return again.Exchange(StreamRequest()).status == 200;
    }));
}

TEST_F(HttpTest, AStreamClientThatStopsReadingIsClosedWhileOthersAreServed) {
    Start();
    RawConnection slow(service->HttpPort(), 4096);
    ASSERT_EQ(slow.Exchange(StreamRequest()).status, 200);
    RawConnection reader(service->HttpPort());
    ASSERT_EQ(reader.Exchange(StreamRequest()).status, 200);
    struct Load {
        int batches;
        std::size_t events; // a batch, published at once
        std::size_t padding;
        std::size_t clients_after; // the slow one is closed once too much waits for it
    };
    // A watch round of 1,000 devices all answering at once; then 2 MB, more than may wait.
    const Load loads[] = {{1, 1000, 100, 2}, {20, 100, 1000, 1}};
    std::uint64_t n = 0;
    for (const Load& load : loads) {
        for (int batch = 0; batch < load.batches; ++batch) {
            for (std::size_t i = 0; i < load.events; ++i)
                service->Events().Publish("outcome",
                                          {{"pad", std::string(load.padding, 'x')}, {"n", ++n}});
            // The client that reads gets every event, in order, whatever the other one does.
            const std::string got = reader.ReadUntil("\"n\":" + std::to_string(n) + "}\n\n");
            ASSERT_EQ(Ids(got).size(), load.events) << n;
            EXPECT_EQ(Ids(got).back(), n);
        }
        EXPECT_EQ(Status(Get("/api/v1/devices")), 200);
        EXPECT_TRUE(Eventually([&] { return service->Events().Clients() == load.clients_after; }))
            << n;
    }
}

TEST_F(HttpTest, AQuietStreamCarriesACommentEveryPeriod) {
    keep_alive_every = std::chrono::milliseconds(50);
    Start();
    RawConnection stream(service->HttpPort());
    ASSERT_EQ(stream.Exchange(StreamRequest()).status, 200);
    EXPECT_EQ(stream.ReadUntil("\n\n"), ": keep-alive\n\n");
    EXPECT_EQ(stream.ReadUntil("\n\n"), ": keep-alive\n\n");
}

TEST_F(HttpTest, StoppingTheServiceEndsItsStreamsAtOnce) {
    Start();
    RawConnection stream(service->HttpPort());
    ASSERT_EQ(stream.Exchange(StreamRequest()).status, 200);
    const auto t0 = Clock::now();
    service.reset();
    EXPECT_EQ(stream.ReadUntil("\n\n"), ""); // the connection ends with nothing more
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
}

} // namespace
} // namespace kx::service::test
