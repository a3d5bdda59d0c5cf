/*
 * Turns the device port's results into event-stream messages and metric counts. Exchange publishes
 * one outcome event and records the same exchange in the metrics. WatchRead only records a count
 * under the read-all command's name. Watch publishes config or device events and also counts the
 * config changes.
 */
#include "service/port_report.h"

#include <chrono>
#include <cstdio>

#include "link/commands.h"
#include "service/dotted_quad.h"

namespace kx::service {

// A code outside the list is printed as "0x" and two uppercase hex digits, so 171 gives "0xAB".
// The five-byte buffer holds those four characters and the terminator.
std::string CommandName(std::uint8_t command) {
    if (const CommandInfo* info = FindCommand(command))
        return std::string(info->name);
    char hex[5];
    std::snprintf(hex, sizeof hex, "0x%02X", unsigned{command});
    return hex;
}

void PortReport::Exchange(std::uint32_t ip, std::uint8_t command, const FleetResult& result,
                          ChangeSource source) {
    // The name is worked out once so that the event and the metric carry the same text.
    const std::string name = CommandName(command);
    m_hub.Publish("outcome", {{"device", DottedQuad(ip)},
                              {"command", name},
                              {"outcome", OutcomeWord(result.outcome)},
                              {"status", result.status},
                              {"ms", result.round_trip_ms},
                              {"source", SourceWord(source)},
                              {"time", IsoTime(std::chrono::system_clock::now())}});
    // The metrics take seconds: a round_trip_ms of 250 is recorded as 0.25.
    m_metrics.Exchange(name, OutcomeWord(result.outcome), SourceWord(source),
                       result.round_trip_ms / 1000.0);
}

void PortReport::WatchRead(const FleetResult& result) {
    m_metrics.Exchange(CommandName(CMD_READ_ALL), OutcomeWord(result.outcome),
                       SourceWord(ChangeSource::Watch), result.round_trip_ms / 1000.0);
}

void PortReport::Watch(const WatchEvent& event) {
    // Only config events are also counted as changes. Every other kind goes out as a device event.
    const bool config = event.kind == WatchEvent::Kind::Config;
    m_hub.Publish(config ? "config" : "device", EventJson(event));
    if (config)
        m_metrics.ConfigChange(DottedQuad(event.ip), SourceWord(event.source));
}

} // namespace kx::service
