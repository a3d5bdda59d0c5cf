#include "service/service.h"

namespace kx::service {
namespace {

bool ListensForTsl(const TslPorts& ports) {
    return ports.udp.has_value() || ports.tcp.has_value();
}

} // namespace

Service::Service(DevicePort& port, ServiceOptions options)
    : m_options(std::move(options)), m_port(port),
      m_labels(ListensForTsl(m_options.tsl) ? std::make_unique<LabelSender>(port) : nullptr),
      m_displays(m_labels ? std::make_unique<TslDisplays>(m_options.map, m_events) : nullptr),
      m_tsl(m_labels
                ? std::make_unique<TslListener>(m_options.map, *m_labels, *m_displays, m_metrics)
                : nullptr),
      m_api(port, m_labels.get(), m_events, m_metrics, m_displays.get()),
      m_http(m_api, m_options.http, m_metrics) {
    m_metrics.SetEventClients([this] { return m_events.Clients(); });
    m_port.ReportTo(&m_events, &m_metrics);
}

// The label sends in flight still report through the port when they end; the port stops
// reporting only once they have.
Service::~Service() {
    m_http.Stop();
    if (m_tsl)
        m_tsl->Stop();
    m_tsl.reset();
    m_labels.reset();
    m_port.ReportTo(nullptr, nullptr);
}

bool Service::Start(std::string& error) {
    if (m_tsl && !m_tsl->Start(m_options.tsl, error))
        return false;
    return m_http.Start(error);
}

} // namespace kx::service
