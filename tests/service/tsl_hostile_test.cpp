// The TSL listener among hostile peers: connections that never send, hosts that are not among
// the mapping's senders, floods of datagrams. Through all of them the switcher's labels arrive,
// and the service still stops at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "service/label_sender.h"
#include "service/tsl_listener.h"
#include "tests/service/fake_port.h"
#include "tests/service/service_fixture.h"
#include "tests/service/tsl_peer.h"

namespace kx::service::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kLocalhost = 0x7F000001;

// The diagnostic lines, written from the listener's and the sender's threads.
class LogLines {
public:
    LogLines() {
        m_old = platform::SetLogSink([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    ~LogLines() { platform::SetLogSink(std::move(m_old)); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::ptrdiff_t Count(const std::string& prefix) {
        std::lock_guard lock(m_mutex);
        return std::count_if(m_lines.begin(), m_lines.end(),
                             [&](const std::string& l) { return l.starts_with(prefix); });
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    platform::LogSink m_old;
};

std::uint16_t LocalPort(RawSocket s) {
    const auto local = platform::LocalEndpoint(static_cast<platform::SocketHandle>(s));
    return local ? local->port : 0;
}

template <class Pred> bool Eventually(Pred pred, std::chrono::milliseconds limit = 10s) {
    const auto end = Clock::now() + limit;
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

const char* kOneDisplay =
    R"({"displays": [{"tsl": {"index": 1}, "device": "127.0.0.2", "line": 0}]})";

// The listener alone, with the devices replaced by a stand-in that records the label sends.
class TslListenerTest : public ::testing::Test {
protected:
    void SetUp() override { KX_REQUIRE_PRIVATE_NETWORK(); }

    void Start(const std::string& map_json, const TslPorts& ports) {
        std::string error;
        auto parsed = ParseDisplayMap(map_json, error);
        ASSERT_TRUE(parsed) << error;
        map = std::move(*parsed);
        displays = std::make_unique<TslDisplays>(map, hub);
        listener = std::make_unique<TslListener>(map, sender, *displays, metrics);
        ASSERT_TRUE(listener->Start(ports, error)) << error;
    }
    void StartOnEveryAddress(const std::string& map_json, std::uint32_t idle_seconds = 0) {
        Start(map_json, {platform::Endpoint{platform::kAnyIp, 0},
                         platform::Endpoint{platform::kAnyIp, 0}, idle_seconds});
    }

    std::vector<std::u16string> TextsSent() {
        std::vector<std::u16string> texts;
        for (const auto& [ip, job] : port.Jobs())
            if (const auto* t = std::get_if<UmdTextJob>(&job))
                texts.push_back(t->text);
        return texts;
    }
    bool Sent(const std::u16string& text) {
        return Eventually([&] {
            const auto texts = TextsSent();
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        });
    }

    LogLines log; // outlives the threads that write to it
    FakePort port;
    LabelSender sender{port};
    DisplayMap map;
    EventHub hub;
    Metrics metrics;
    std::unique_ptr<TslDisplays> displays;
    std::unique_ptr<TslListener> listener;
};

// A connection silent longer than the limit is closed; one that keeps sending is not.
TEST_F(TslListenerTest, IdleLimitClosesOnlySilentConnections) {
    StartOnEveryAddress(kOneDisplay, 1);
    const auto opened = Clock::now();
    const RawSocket silent = ConnectFrom(kLocalhost, kLocalhost, listener->TcpPort());
    const RawSocket chatty = ConnectFrom(kLocalhost, kLocalhost, listener->TcpPort());
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(SendWhole(chatty, Streamed(V50(1, 0, "T" + std::to_string(i)))));
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(ClosedByListener(silent, 10000));
    EXPECT_GE(Clock::now() - opened, 900ms);
    EXPECT_EQ(log.Count("tsl tcp: closed the connection from 127.0.0.1:" +
                        std::to_string(LocalPort(silent)) + ": silent for 1 s"),
              1);
    ASSERT_TRUE(SendWhole(chatty, Streamed(V50(1, 0, "LAST"))));
    EXPECT_TRUE(Sent(u"LAST"));
    EXPECT_FALSE(ClosedByListener(chatty, 0));
    CloseRaw(silent);
    CloseRaw(chatty);
}

// Hosts not among the senders are neither heard over UDP nor kept connected over TCP, and a
// line about each goes to the log once, however often they try.
TEST_F(TslListenerTest, OnlyTheMappingsSendersAreHeard) {
    constexpr std::uint32_t kSwitcher = 0x7F000007;
    constexpr std::uint32_t kStranger = 0x7F000009;
    StartOnEveryAddress(R"({"displays": [{"tsl": {"index": 1}, "device": "127.0.0.2", "line": 0}],
                            "senders": ["127.0.0.7"]})");
    const RawSocket stranger = RawFrom(SOCK_DGRAM, kStranger);
    for (const char* text : {"BAD1", "BAD2", "BAD3"})
        SendDatagram(stranger, V50(1, 0, text), kLocalhost, listener->UdpPort());
    const RawSocket switcher = RawFrom(SOCK_DGRAM, kSwitcher);
    SendDatagram(switcher, V50(1, 0, "GOOD"), kLocalhost, listener->UdpPort());
    EXPECT_TRUE(Sent(u"GOOD"));

    for (int i = 0; i < 3; ++i) {
        const RawSocket c = ConnectFrom(kStranger, kLocalhost, listener->TcpPort());
        SendWhole(c, Streamed(V50(1, 0, "BAD4")));
        EXPECT_TRUE(ClosedByListener(c, 10000));
        CloseRaw(c);
    }
    const RawSocket c = ConnectFrom(kSwitcher, kLocalhost, listener->TcpPort());
    ASSERT_TRUE(SendWhole(c, Streamed(V50(1, 0, "TCP"))));
    EXPECT_TRUE(Sent(u"TCP"));

    EXPECT_EQ(TextsSent(), (std::vector<std::u16string>{u"GOOD", u"TCP"}));
    EXPECT_EQ(log.Count("tsl udp: ignored datagrams from 127.0.0.9: not among the mapping's "
                        "senders (said once a minute)\n"),
              1);
    EXPECT_EQ(log.Count("tsl tcp: closed a connection from 127.0.0.9: not among the mapping's "
                        "senders (said once a minute)\n"),
              1);
    // Every datagram and every connection a stranger tries is counted, not only the first.
    const std::string figures = metrics.Render();
    for (const char* line : {"kx7214_tsl_dropped_total{reason=\"unknown_sender\"} 6\n",
                             "kx7214_tsl_messages_total{protocol=\"v5.0\",transport=\"tcp\"} 1\n",
                             "kx7214_tsl_messages_total{protocol=\"v5.0\",transport=\"udp\"} 1\n"})
        EXPECT_NE(figures.find(line), std::string::npos) << line << figures;
    for (const RawSocket s : {stranger, switcher, c})
        CloseRaw(s);
}

// Bound to one address, the listener does not hear what is sent to another of the machine's.
TEST_F(TslListenerTest, ABindAddressLimitsWhereItListens) {
    constexpr std::uint32_t kControlNet = 0x7F000005;
    Start(kOneDisplay, {platform::Endpoint{kControlNet, 0}, platform::Endpoint{kControlNet, 0}, 0});
    const RawSocket s = RawFrom(SOCK_DGRAM, kLocalhost);
    SendDatagram(s, V50(1, 0, "ELSEWHERE"), kLocalhost, listener->UdpPort());
    SendDatagram(s, V50(1, 0, "HERE"), kControlNet, listener->UdpPort());
    EXPECT_TRUE(Sent(u"HERE"));
    EXPECT_EQ(TextsSent(), (std::vector<std::u16string>{u"HERE"}));
    EXPECT_EQ(ConnectFrom(kLocalhost, kLocalhost, listener->TcpPort()), static_cast<RawSocket>(-1));
    const RawSocket c = ConnectFrom(kLocalhost, kControlNet, listener->TcpPort());
    ASSERT_TRUE(SendWhole(c, Streamed(V50(1, 0, "TCP"))));
    EXPECT_TRUE(Sent(u"TCP"));
    CloseRaw(c);
    CloseRaw(s);
}

// Sixteen displays on screen 1, with tally, besides display 1 of screen 0.
std::string ManyDisplays() {
    std::string map = R"({"displays": [{"tsl": {"index": 1}, "device": "127.0.0.2", "line": 0})";
    for (int i = 0; i < 16; ++i)
        map += R"(, {"tsl": {"screen": 1, "index": )" + std::to_string(i) +
               R"(}, "device": "127.0.1.)" + std::to_string(1 + i / 4) + R"(", "line": )" +
               std::to_string(i % 4) + R"(, "tally": {"idle": 1}})";
    return map + "]}";
}

// A v5.0 packet as long as one may be, every message to every display of screen 1: each costs
// the listener far more work than it costs the sender, so that the datagrams pile up.
Bytes Heavy() {
    constexpr int kMessages = 200;                  // 10 bytes each
    Bytes p = {0xD4, 0x07, 0x00, 0x00, 0x01, 0x00}; // PBC 4 + 10 * 200, screen 1
    for (int i = 0; i < kMessages; ++i)
        p.insert(p.end(), {0xFF, 0xFF, 0x00, 0x00, 0x04, 0x00, 'F', 'L', 'O', 'D'});
    return p;
}

// Datagrams from several hosts at once, as fast as loopback takes them, until told to stop or
// until a deadline (so that a listener that never stops still lets the test end).
class Flood {
public:
    Flood(std::uint16_t to_port, int hosts) {
        const auto give_up = Clock::now() + 20s;
        for (int i = 0; i < hosts; ++i)
            m_threads.emplace_back([this, to_port, give_up, i] {
                const RawSocket s = RawFrom(SOCK_DGRAM, 0x7F00000A + static_cast<std::uint32_t>(i));
                const Bytes heavy = Heavy();
                while (m_on && Clock::now() < give_up) {
                    SendDatagram(s, heavy, kLocalhost, to_port);
                    ++sent;
                }
                CloseRaw(s);
            });
    }
    ~Flood() {
        m_on = false;
        for (std::thread& t : m_threads)
            t.join();
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    std::atomic<long> sent{0};

private:
    std::atomic<bool> m_on{true};
    std::vector<std::thread> m_threads;
};

// Under a flood the TCP sender's label still arrives, and Stop returns at once rather than
// when the flood ends.
TEST_F(TslListenerTest, AFloodStarvesNeitherTcpNorStop) {
    StartOnEveryAddress(ManyDisplays());
    Flood flood(listener->UdpPort(), 4);
    ASSERT_TRUE(Eventually([&] { return flood.sent > 10000; }));
    const RawSocket c = ConnectFrom(kLocalhost, kLocalhost, listener->TcpPort());
    EXPECT_TRUE(SendWhole(c, Streamed(V50(1, 0, "TCP"))));
    EXPECT_TRUE(Sent(u"TCP"));
    const auto stopping = Clock::now();
    listener->Stop();
    EXPECT_LT(Clock::now() - stopping, 1s);
    CloseRaw(c);
}

// Twenty connections that never send, then the switcher: the ones silent longest make room,
// and its labels reach the multiviewer.
TEST_F(ServiceTest, SilentConnectionsCannotLockTheSwitcherOut) {
    LogLines log;
    sim::SimDevice& a = AddDevice(2, "Studio-A");
    Start(R"({"displays": [{"tsl": {"index": 1}, "device": "127.0.0.2", "line": 0}]})", true);
    std::vector<RawSocket> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(ConnectFrom(kLocalhost, kLocalhost, service->TslTcpPort()));
        ASSERT_NE(silent.back(), static_cast<RawSocket>(-1));
    }
    const RawSocket s = ConnectFrom(kLocalhost, kLocalhost, service->TslTcpPort());
    ASSERT_TRUE(SendWhole(s, Streamed(V50(1, 0, "LIVE"))));
    EXPECT_TRUE(Eventually([&] { return a.Config().UmdText(0) == u"LIVE"; }));
    // Accepted in order, the first five were the ones silent longest.
    for (std::size_t i = 0; i < silent.size(); ++i)
        EXPECT_EQ(ClosedByListener(silent[i], i < 5 ? 10000 : 0), i < 5) << i;
    EXPECT_EQ(log.Count("tsl tcp: closed the connection from 127.0.0.1:" +
                        std::to_string(LocalPort(silent[0])) + ", silent for "),
              1);
    EXPECT_EQ(log.Count("tsl tcp: closed the connection from "), 5);
    for (const RawSocket r : silent)
        CloseRaw(r);
    CloseRaw(s);
    service.reset(); // before the log it writes to
}

} // namespace
} // namespace kx::service::test
