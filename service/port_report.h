#pragma once
// What the device port did, told to the event stream and the metrics: every exchange as an
// outcome event and a count with its duration, and the device table's events as device and
// config events.
#include <cstdint>

#include "link/fleet_watch.h"
#include "service/event_hub.h"
#include "service/metrics.h"

namespace kx::service {

class PortReport {
public:
    PortReport(EventHub& hub, Metrics& metrics) : m_hub(hub), m_metrics(metrics) {}

    void Exchange(std::uint32_t ip, std::uint8_t command, const FleetResult& result,
                  ChangeSource source);
    // A watch read is only counted: as events, the reads of a large fleet would crowd out
    // everything else the stream keeps for clients that come back.
    void WatchRead(const FleetResult& result);
    void Watch(const WatchEvent& event);

private:
    EventHub& m_hub;
    Metrics& m_metrics;
};

// The command's name as the device's command list has it ("CMD_SET_OUTPUT_LAYOUT"); a code
// outside the list as "0xNN".
std::string CommandName(std::uint8_t command);

} // namespace kx::service
