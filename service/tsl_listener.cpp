#include "service/tsl_listener.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/stream_socket.h"
#include "service/dotted_quad.h"
#include "service/tsl_datagram.h"
#include "service/tsl_router.h"
#include "service/tsl_v50.h"

namespace kx::service {
namespace {

// Room for the largest v5.0 packet and more: a longer datagram is discarded whole.
constexpr std::size_t kBufferSize = 4096;

// A switcher that lost power or its cable never closes its connection; probing a quiet one
// after 20 s, every 5 s, gives it up 40 s after its last sign of life.
constexpr unsigned kKeepAliveIdleS = 20;
constexpr unsigned kKeepAliveIntervalS = 5;
constexpr unsigned kKeepAliveProbes = 4;

platform::SocketHandle OpenUdp(platform::Endpoint at) {
    const platform::SocketHandle s = platform::OpenUdpSocket(platform::UdpProtocol());
    if (s == platform::kNoSocket)
        return s;
    if (!platform::Bind(s, at)) {
        platform::CloseSocket(s);
        return platform::kNoSocket;
    }
    platform::SetNonBlocking(s);
    return s;
}

std::uint16_t PortOf(platform::SocketHandle s) {
    const auto local = platform::LocalEndpoint(s);
    return local ? local->port : 0;
}

std::string CannotListen(const char* transport, platform::Endpoint at) {
    const std::string where =
        at.ip == platform::kAnyIp ? "port " + std::to_string(at.port) : DottedQuad(at);
    return std::string("cannot listen for TSL on ") + transport + " " + where;
}

} // namespace

TslListener::TslListener(const DisplayMap& map, LabelSender& sender, TslDisplays& displays,
                         Metrics& metrics)
    : m_map(map), m_sender(sender), m_displays(displays), m_metrics(metrics),
      m_buffer(kBufferSize) {}

TslListener::~TslListener() {
    Stop();
}

bool TslListener::Start(const TslPorts& ports, std::string& error) {
    error.clear();
    if (ports.udp) {
        m_udp = OpenUdp(*ports.udp);
        m_udp_port = PortOf(m_udp);
    }
    if (ports.tcp) {
        m_tcp = platform::OpenTcpListener(*ports.tcp);
        if (m_tcp != platform::kNoSocket)
            platform::SetNonBlocking(m_tcp);
        m_tcp_port = PortOf(m_tcp);
    }
    m_connections.SetIdleLimit(ports.idle_seconds * 1000);
    if (ports.udp && m_udp == platform::kNoSocket)
        error = CannotListen("UDP", *ports.udp);
    else if (ports.tcp && m_tcp == platform::kNoSocket)
        error = CannotListen("TCP", *ports.tcp);
    else if (!m_wake.Ok())
        error = "cannot open a socket on 127.0.0.1";
    if (!error.empty()) {
        CloseAll();
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void TslListener::Stop() {
    if (!m_thread.joinable())
        return;
    m_stop = true;
    m_wake.Wake();
    m_thread.join();
    CloseAll();
}

void TslListener::CloseAll() {
    for (platform::SocketHandle* s : {&m_udp, &m_tcp})
        if (*s != platform::kNoSocket) {
            platform::CloseSocket(*s);
            *s = platform::kNoSocket;
        }
    m_connections.CloseAll();
}

void TslListener::Run() {
    std::vector<platform::WaitItem> items;
    while (!m_stop) {
        const std::uint32_t now = platform::TickCount();
        m_connections.CloseIdle(now);
        // The wake-up, the two ports (an unused one is never ready), then the connections.
        items = {{m_wake.Handle()}, {m_udp}, {m_tcp}};
        m_connections.AppendWaitItems(items);
        if (!platform::WaitAnyReadable(items, m_connections.WaitLimit(now)) || m_stop)
            continue;
        // The connections waited on first (they end from the back so the flags keep their
        // places), and only then a new one, which has no flag yet.
        for (std::size_t i = items.size() - 3; i-- > 0;)
            if (items[3 + i].ready && !OnStreamBytes(m_connections.At(i)))
                m_connections.Close(i);
        if (items[1].ready)
            OnDatagrams();
        if (items[2].ready)
            OnConnection();
    }
}

// Datagrams still waiting after a round keep the next wait from blocking, so they are read
// then; a flood never holds the thread in here, and a stop is seen after the datagram at hand.
void TslListener::OnDatagrams() {
    const std::uint32_t start = platform::TickCount();
    platform::Endpoint from;
    for (int i = 0; i < kDatagramsPerRound && !m_stop && platform::ElapsedSince(start) < kRoundMs;
         ++i) {
        const int n = platform::RecvFrom(m_udp, m_buffer.data(), m_buffer.size(), &from);
        if (n < 0)
            return;
        if (Hears(from, "udp: ignored datagrams", m_udp_reports))
            Route({m_buffer.data(), static_cast<std::size_t>(n)}, false, from.ip);
    }
}

void TslListener::OnConnection() {
    platform::Endpoint from;
    const platform::SocketHandle s = platform::Accept(m_tcp, &from);
    if (s == platform::kNoSocket)
        return;
    if (!Hears(from, "tcp: closed a connection", m_tcp_reports)) {
        platform::CloseSocket(s);
        return;
    }
    platform::EnableKeepAlive(s, kKeepAliveIdleS, kKeepAliveIntervalS, kKeepAliveProbes);
    m_connections.Add(s, from, platform::TickCount());
}

bool TslListener::OnStreamBytes(TslConnection& c) {
    const int n = platform::Recv(c.socket, m_buffer.data(), m_buffer.size());
    if (n <= 0)
        return false;
    c.heard_at = platform::TickCount();
    c.unwrapper.Feed(
        {m_buffer.data(), static_cast<std::size_t>(n)},
        [this, &c](std::span<const std::uint8_t> packet) { Route(packet, true, c.peer.ip); });
    return true;
}

bool TslListener::Hears(platform::Endpoint from, const char* what, ReportThrottle& reports) {
    if (m_map.Hears(from.ip))
        return true;
    m_metrics.TslDropped("unknown_sender");
    if (reports.Due(from.ip, platform::TickCount()))
        platform::Log("tsl %s from %s: not among the mapping's senders (said once a minute)\n",
                      what, DottedQuad(from.ip).c_str());
    return false;
}

// A packet that holds no display message is counted as malformed; a message for a display
// the mapping does not name, as unmapped.
void TslListener::Route(std::span<const std::uint8_t> bytes, bool stream, std::uint32_t from) {
    std::vector<TslUpdate> updates;
    if (stream)
        tsl50::Parse(bytes, updates);
    else
        updates = ParseTslDatagram(bytes);
    if (updates.empty())
        m_metrics.TslDropped("malformed");
    for (const TslUpdate& u : updates) {
        m_metrics.TslMessage(u.version == TslVersion::V31 ? "v3.1" : "v5.0",
                             stream ? "tcp" : "udp");
        if (!RouteTslUpdate(m_map, u, from, m_sender, m_displays))
            m_metrics.TslDropped("unmapped");
    }
}

} // namespace kx::service
