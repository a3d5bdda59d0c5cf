#pragma once
// Receives TSL UMD from switchers and routers: datagrams of either version on a UDP port, and
// the v5.0 stream wrapper on a TCP port, on one thread of its own.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"
#include "platform/wait.h"
#include "service/display_map.h"
#include "service/label_sender.h"
#include "service/metrics.h"
#include "service/report_throttle.h"
#include "service/tsl_connections.h"
#include "service/tsl_displays.h"

namespace kx::service {

struct TslPorts {
    // Address kAnyIp: every local address; port 0: any free port (tests).
    std::optional<platform::Endpoint> udp;
    std::optional<platform::Endpoint> tcp;
    // TCP connections silent for this long are closed; 0: never (some switchers send only
    // when a label changes).
    std::uint32_t idle_seconds = 0;
};

class TslListener {
public:
    // Every display message is counted in `metrics`, and every one not taken with the reason.
    TslListener(const DisplayMap& map, LabelSender& sender, TslDisplays& displays,
                Metrics& metrics);
    ~TslListener(); // stops
    TslListener(const TslListener&) = delete;
    TslListener& operator=(const TslListener&) = delete;

    // Binds every port given; false (with the reason) when one cannot be bound, and then
    // nothing stays open.
    bool Start(const TslPorts& ports, std::string& error);
    void Stop();
    std::uint16_t UdpPort() const { return m_udp_port; }
    std::uint16_t TcpPort() const { return m_tcp_port; }

    // A flood of datagrams is read this many at a time, or for this long (a datagram may name
    // every display of a large mapping); between two such rounds the TCP connections have
    // their turn.
    static constexpr int kDatagramsPerRound = 64;
    static constexpr std::uint32_t kRoundMs = 20;

private:
    void Run();
    void OnDatagrams();
    void OnConnection();
    bool OnStreamBytes(TslConnection& c); // false when the connection has ended
    bool Hears(platform::Endpoint from, const char* what, ReportThrottle& reports);
    void Route(std::span<const std::uint8_t> packet, bool stream, std::uint32_t from);
    void CloseAll();

    const DisplayMap& m_map;
    LabelSender& m_sender;
    TslDisplays& m_displays;
    Metrics& m_metrics;
    platform::SocketHandle m_udp = platform::kNoSocket;
    platform::SocketHandle m_tcp = platform::kNoSocket;
    platform::Waker m_wake; // ends the thread's wait when it is to stop
    TslConnections m_connections;
    ReportThrottle m_udp_reports;
    ReportThrottle m_tcp_reports;
    std::vector<std::uint8_t> m_buffer;
    std::uint16_t m_udp_port = 0;
    std::uint16_t m_tcp_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace kx::service
