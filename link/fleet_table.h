#pragma once
// The fleet's bookkeeping, apart from sockets and threads: at most one request in flight per
// device with its own deadline, the jobs that wait for their device to be free, and which
// datagram answers which request. A reply is told apart by its sender's address and, as in the
// session, by the command byte it echoes; a datagram from an address with no request in
// flight answers nothing. An acknowledgement names no request beyond its command, so after a
// deadline passes the device's next request waits for a grace time, and what the device sends
// in it is dropped as late instead of being taken for the next request's answer.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "link/fleet_job.h"
#include "platform/socket.h"

namespace kx {

class FleetTable {
public:
    using Ticket = std::uint64_t;
    struct Completion {
        Ticket ticket = 0;
        FleetResult result;
    };
    struct Outgoing {
        platform::Endpoint to;
        std::vector<std::uint8_t> frame;
    };
    // Whether a request sent to `ip` arrives back at our own socket: true when ip is this
    // machine's own address and nothing else listens there.
    using SendsToItself = std::function<bool(std::uint32_t ip)>;

    // A device takes one request at a time and answers each one it takes; one that misses a
    // deadline is mostly still working on the request (a whole configuration, a name or an
    // address goes into its settings memory before it answers) and answers within moments of
    // the deadline. 150 ms holds such a reply off the next request, and a device that is gone
    // costs its next job little beside the deadline it has already cost.
    static constexpr std::uint32_t kGraceMs = 150;

    explicit FleetTable(SendsToItself sends_to_itself);

    // Queues the job behind its device's earlier ones; a Normal job goes before the device's
    // waiting watch read. A Normal job for a device whose GiveWay read is in flight ends that
    // read at once: its completion is returned, and the new job is free to start.
    std::optional<Completion> Add(Ticket ticket, FleetJob job);
    // Puts the next job of every free device in flight, sent at `now`; returns the frames.
    std::vector<Outgoing> StartFree(std::uint32_t now);
    // The completion a datagram brings, if it answers the request in flight to its sender. In
    // the sender's grace time every datagram is dropped and logged as late.
    std::optional<Completion> Take(platform::Endpoint from, std::span<const std::uint8_t> datagram,
                                   std::uint32_t now);
    // Ends the request in flight to `ip` as not sent: the system would not send it.
    Completion Unsent(std::uint32_t ip, const std::string& problem);
    // The requests whose deadline passed before `now`; each device's grace time starts. Ends the
    // grace times that have passed, so their devices' next jobs can start.
    std::vector<Completion> Expire(std::uint32_t now);
    // Ends every job that has not been sent, with the reason.
    std::vector<Completion> DropWaiting(const std::string& problem);

    // Milliseconds until the first deadline ends (a reply at the deadline itself still counts)
    // or a grace time that holds a job ends; nothing while no request is in flight or held.
    std::optional<std::uint32_t> TimeToNextDeadline(std::uint32_t now) const;
    // Jobs waiting or in flight (a grace time alone is none: late replies need no socket).
    bool HasWork() const { return m_waiting > 0 || m_in_flight > 0; }
    bool HasWaiting() const { return m_waiting > 0; }
    std::size_t InFlightCount() const { return m_in_flight; }

private:
    struct Queued {
        Ticket ticket;
        FleetJob job;
    };
    struct InFlight {
        Ticket ticket;
        FleetJob job;
        std::vector<std::uint8_t> frame;
        std::uint32_t sent_at;
    };
    struct Device {
        std::deque<Queued> waiting;
        std::optional<InFlight> in_flight;
        std::optional<std::uint32_t> grace_from; // when its last request's deadline passed
    };

    std::optional<FleetResult> Answer(platform::Endpoint from, const InFlight& request,
                                      std::span<const std::uint8_t> datagram) const;
    Completion Finish(std::uint32_t ip, FleetResult result);
    void Settle(std::uint32_t ip);
    void EndGraces(std::uint32_t now);
    static std::optional<std::uint32_t> TimeLeft(const Device& d, std::uint32_t now);
    static bool InGrace(const Device& d, std::uint32_t now);

    SendsToItself m_sends_to_itself;
    std::unordered_map<std::uint32_t, Device> m_devices; // devices with work or a grace time
    std::vector<std::uint32_t> m_free;                   // free devices that have work waiting
    std::size_t m_waiting = 0;
    std::size_t m_in_flight = 0;
};

} // namespace kx
