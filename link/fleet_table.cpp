#include "link/fleet_table.h"

#include <algorithm>

#include "link/config_layout.h"
#include "link/read_all.h"
#include "link/search_reply.h"
#include "link/session.h"
#include "platform/log.h"
#include "platform/text.h"

namespace kx {

using platform::Log;

namespace {

// The session's receive buffers: a datagram longer than the exchange's buffer never reaches
// it (it is discarded whole), so it answers nothing here either.
std::size_t ReceiveRoom(ExchangeKind kind) {
    return kind == ExchangeKind::ReadAll ? kReadAllRecvSize : kRecvSize;
}

// Diagnostic lines of many devices interleave, so each names its device first.
void LogFor(std::uint32_t ip, const char* line) {
    Log("%s %s", platform::InetNtoa(ip).c_str(), line);
}

// A read-all reply cut short would give zeros for the settings it lacks, and a later
// whole-configuration write built on it would send them to the device; an acknowledgement
// without its status byte would read as accepted. Both are noise. Longer replies are taken, as
// firmware may append fields.
std::size_t ShortestAnswer(ExchangeKind kind) {
    return kind == ExchangeKind::ReadAll ? readall::kFrameSize : frame::kOffStatus + 1;
}

std::optional<FleetResult> SearchAnswer(std::uint32_t ip, std::span<const std::uint8_t> d) {
    const SearchReply reply = ParseSearchReply(d.data(), d.size());
    if (reply.verdict != SearchVerdict::Device || reply.name_lengths.empty())
        return std::nullopt;
    FleetResult r;
    r.outcome = FleetOutcome::Accepted;
    r.found = FleetFound{reply.dev_type, reply.dev_addr,
                         SearchReplyName(d.data(), reply.name_lengths.front()) + u"_" +
                             platform::BytesToWide(platform::InetNtoa(ip))};
    return r;
}

const std::string kGaveWayProblem = "gave way to another request";

bool IsWatchRead(const FleetJob& job) {
    return job.priority != FleetJob::Priority::Normal;
}

FleetResult NoAnswer(std::uint32_t waited_ms) {
    FleetResult r;
    r.outcome = FleetOutcome::NoAnswer;
    r.round_trip_ms = waited_ms;
    return r;
}

} // namespace

FleetTable::FleetTable(SendsToItself sends_to_itself)
    : m_sends_to_itself(std::move(sends_to_itself)) {}

std::optional<FleetTable::Completion> FleetTable::Add(Ticket ticket, FleetJob job) {
    const std::uint32_t ip = job.device.ip;
    const bool normal = job.priority == FleetJob::Priority::Normal;
    Device& d = m_devices[ip];
    if (!d.in_flight && !d.grace_from && d.waiting.empty())
        m_free.push_back(ip);
    const auto before =
        normal ? std::ranges::find_if(d.waiting, IsWatchRead, &Queued::job) : d.waiting.end();
    d.waiting.insert(before, {ticket, std::move(job)});
    ++m_waiting;
    if (!normal || !d.in_flight || d.in_flight->job.priority != FleetJob::Priority::GiveWay)
        return std::nullopt;
    // A read-all reply that still comes echoes its own command byte, so it is never taken for
    // the answer of the job that goes now.
    LogFor(ip, "read gave way \n");
    return Unsent(ip, kGaveWayProblem);
}

std::vector<FleetTable::Outgoing> FleetTable::StartFree(std::uint32_t now) {
    std::vector<Outgoing> out;
    for (std::uint32_t ip : m_free) {
        Device& d = m_devices.at(ip);
        Queued next = std::move(d.waiting.front());
        d.waiting.pop_front();
        --m_waiting;
        const FleetJob& job = next.job;
        std::vector<std::uint8_t> frame(frame::TotalLength(job.payload.size()));
        frame::BuildFrame(job.device.dev_type, job.device.dev_addr, job.command, job.payload.data(),
                          job.payload.size(), frame.data());
        out.push_back({{ip, frame::kPort}, frame});
        d.in_flight = InFlight{next.ticket, std::move(next.job), std::move(frame), now};
        ++m_in_flight;
    }
    m_free.clear();
    return out;
}

std::optional<FleetTable::Completion> FleetTable::Take(platform::Endpoint from,
                                                       std::span<const std::uint8_t> datagram,
                                                       std::uint32_t now) {
    const auto it = m_devices.find(from.ip);
    if (it == m_devices.end())
        return std::nullopt;
    if (InGrace(it->second, now)) {
        LogFor(from.ip, "late reply dropped \n");
        return std::nullopt;
    }
    if (!it->second.in_flight)
        return std::nullopt;
    const InFlight& request = *it->second.in_flight;
    std::optional<FleetResult> result = Answer(from, request, datagram);
    if (!result)
        return std::nullopt;
    result->round_trip_ms = now - request.sent_at;
    return Finish(from.ip, std::move(*result));
}

std::optional<FleetResult> FleetTable::Answer(platform::Endpoint from, const InFlight& request,
                                              std::span<const std::uint8_t> d) const {
    const std::uint32_t ip = from.ip;
    const FleetJob& job = request.job;
    if (d.size() > ReceiveRoom(job.kind))
        return std::nullopt;
    if (job.kind == ExchangeKind::Search)
        return SearchAnswer(ip, d);
    // Our own request, delivered back to our port 7000 because nothing else listens at the
    // address, is no answer; the same bytes from a device are (a status 0 acknowledgement of
    // a value 0 is byte for byte the request).
    if (from.port == frame::kPort && std::ranges::equal(d, request.frame) && m_sends_to_itself(ip))
        return std::nullopt;
    // Bytes past the end of a short datagram read as zero, as from the session's zeroed buffer.
    const auto at = [&d](std::size_t i) { return i < d.size() ? d[i] : std::uint8_t{0}; };
    if (job.kind == ExchangeKind::ReadAll)
        Log("%s recv len is %d \n", platform::InetNtoa(ip).c_str(), static_cast<int>(d.size()));
    if (at(frame::kOffCommand) != job.command) {
        LogFor(ip, "the cmd is not right \n");
        return std::nullopt;
    }
    if (d.size() < ShortestAnswer(job.kind)) {
        LogFor(ip, "the reply is too short \n");
        return std::nullopt;
    }
    FleetResult r;
    if (job.kind == ExchangeKind::ReadAll) {
        r.outcome = FleetOutcome::Accepted;
        r.config.emplace();
        DecodeReadAll(d.data(), d.size(), *r.config);
        return r;
    }
    r.status = at(frame::kOffStatus);
    r.outcome = r.status == 0 ? FleetOutcome::Accepted : FleetOutcome::Refused;
    if (job.kind == ExchangeKind::Network)
        LogFor(ip, "set ip success \n");
    LogFor(ip, r.status == 0 ? "send ok \n" : "send error \n");
    return r;
}

FleetTable::Completion FleetTable::Finish(std::uint32_t ip, FleetResult result) {
    Device& d = m_devices.at(ip);
    const Ticket ticket = d.in_flight->ticket;
    d.in_flight.reset();
    --m_in_flight;
    Settle(ip);
    return {ticket, std::move(result)};
}

// A device without a request in flight gets its next job, or is forgotten when it has none,
// unless its grace time holds it.
void FleetTable::Settle(std::uint32_t ip) {
    const Device& d = m_devices.at(ip);
    if (d.grace_from)
        return;
    if (d.waiting.empty())
        m_devices.erase(ip);
    else
        m_free.push_back(ip);
}

void FleetTable::EndGraces(std::uint32_t now) {
    std::vector<std::uint32_t> ended;
    for (const auto& [ip, d] : m_devices)
        if (d.grace_from && !InGrace(d, now))
            ended.push_back(ip);
    for (std::uint32_t ip : ended) {
        m_devices.at(ip).grace_from.reset();
        Settle(ip);
    }
}

FleetTable::Completion FleetTable::Unsent(std::uint32_t ip, const std::string& problem) {
    FleetResult r;
    r.problem = problem;
    return Finish(ip, std::move(r));
}

std::vector<FleetTable::Completion> FleetTable::Expire(std::uint32_t now) {
    EndGraces(now);
    std::vector<std::uint32_t> late;
    for (const auto& [ip, d] : m_devices)
        if (d.in_flight && now - d.in_flight->sent_at > d.in_flight->job.deadline_ms)
            late.push_back(ip);
    std::vector<Completion> out;
    for (std::uint32_t ip : late) {
        LogFor(ip, "wait time over \n");
        Device& d = m_devices.at(ip);
        const std::uint32_t waited = now - d.in_flight->sent_at;
        d.grace_from = now;
        out.push_back(Finish(ip, NoAnswer(waited)));
    }
    return out;
}

std::vector<FleetTable::Completion> FleetTable::DropWaiting(const std::string& problem) {
    std::vector<Completion> out;
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        for (Queued& q : it->second.waiting) {
            FleetResult r;
            r.problem = problem;
            out.push_back({q.ticket, std::move(r)});
        }
        it->second.waiting.clear();
        const bool keep = it->second.in_flight || it->second.grace_from;
        it = keep ? std::next(it) : m_devices.erase(it);
    }
    m_waiting = 0;
    m_free.clear();
    return out;
}

std::optional<std::uint32_t> FleetTable::TimeToNextDeadline(std::uint32_t now) const {
    std::optional<std::uint32_t> next;
    for (const auto& [ip, d] : m_devices)
        if (const std::optional<std::uint32_t> left = TimeLeft(d, now))
            next = std::min(next.value_or(*left), *left);
    return next;
}

// Until the device's deadline ends, or the grace time that holds its next job.
std::optional<std::uint32_t> FleetTable::TimeLeft(const Device& d, std::uint32_t now) {
    if (d.in_flight) {
        const std::uint32_t elapsed = now - d.in_flight->sent_at;
        const std::uint32_t deadline = d.in_flight->job.deadline_ms;
        return elapsed > deadline ? 0 : deadline - elapsed + 1;
    }
    if (!d.grace_from || d.waiting.empty())
        return std::nullopt;
    const std::uint32_t elapsed = now - *d.grace_from;
    return elapsed >= kGraceMs ? 0 : kGraceMs - elapsed;
}

bool FleetTable::InGrace(const Device& d, std::uint32_t now) {
    return d.grace_from && now - *d.grace_from < kGraceMs;
}

} // namespace kx
