/*
 * Implements DevicePort over the fleet engine and the fleet watch that holds the device table. A
 * scheduler thread started by Start searches by broadcast, asks still-unanswered named addresses
 * after each search, and runs watch rounds in between. Searches and exchanges share one door under
 * m_mutex. A search waits for every running exchange to leave, and new exchanges wait until the
 * search ends. Each Submit enters the door before its job and leaves it in the completion
 * callback. An address not yet known is first asked with a search job. Results reach the watch
 * table, then the optional report, then the caller.
 */
#include "service/fleet_port.h"

#include <algorithm>

#include "link/session.h"
#include "link/session_view.h"
#include "platform/text.h"
#include "service/dotted_quad.h"

namespace kx::service {
namespace {

FleetDevice DeviceOf(const DeviceListing& d) {
    return FleetDevice{d.ip, d.dev_addr, d.dev_type};
}

// The set-all block is packed by the caller, who laid the configuration over the device's own.
FleetJob SetAllBlockJob(const FleetDevice& device, const AllConfigJob& job) {
    return FleetJob{device,
                    CMD_SET_ALL,
                    {job.block.begin(), job.block.end()},
                    ExchangeKind::AllConfig,
                    DeadlineMs(ExchangeKind::AllConfig)};
}

// Maps each service job type onto the matching engine job for the device; the last branch takes
// NetworkJob, the only type left.
FleetJob ToFleetJob(const FleetDevice& device, const Job& job) {
    return std::visit(
        [&](const auto& j) -> FleetJob {
            using T = std::decay_t<decltype(j)>;
            if constexpr (std::is_same_v<T, service::ReadAllJob>)
                return kx::ReadAllJob(device);
            else if constexpr (std::is_same_v<T, service::ValueJob>)
                return kx::ValueJob(device, j.code, j.value);
            else if constexpr (std::is_same_v<T, service::LineValueJob>)
                return kx::LineValueJob(device, j.code, j.line, j.value);
            else if constexpr (std::is_same_v<T, service::UmdTextJob>)
                return kx::UmdTextJob(device, j.line, j.text);
            else if constexpr (std::is_same_v<T, service::NameJob>)
                return kx::DeviceNameJob(device, j.name);
            else if constexpr (std::is_same_v<T, service::AllConfigJob>)
                return SetAllBlockJob(device, j);
            else
                return kx::NetworkJob(device, j.config);
        },
        job);
}

DeviceListing ListingOf(const WatchedDevice& d) {
    return {d.device.ip,   d.list_text, d.device.dev_type, d.device.dev_addr, DeviceName(d),
            FirmwareOf(d), d.online,    d.last_seen,       d.origin};
}

std::vector<DeviceGauge> Gauges(const std::vector<WatchedDevice>& devices) {
    std::vector<DeviceGauge> gauges;
    for (const WatchedDevice& d : devices) {
        std::optional<double> seen;
        // A device never seen leaves the gauge's time empty; otherwise the time is in seconds
        // since the system clock's epoch.
        if (d.last_seen)
            seen = std::chrono::duration<double>(d.last_seen->time_since_epoch()).count();
        gauges.push_back({DottedQuad(d.device.ip), DeviceName(d), d.online, seen});
    }
    return gauges;
}

// A search reply is an answer like any other: the device is there.
FleetResult SearchAnswer(const device_entry& e) {
    FleetResult r;
    r.outcome = FleetOutcome::Accepted;
    r.found = FleetFound{e.dev_type, e.dev_addr, {}};
    return r;
}

JobResult NoAnswer(const FleetResult& search) {
    JobResult r;
    // "Not sent" is kept so the caller learns why nothing left; every other outcome of a search
    // that did not make the device known becomes "no answer", carrying the search's round trip and
    // problem.
    r.outcome =
        search.outcome == FleetOutcome::NotSent ? FleetOutcome::NotSent : FleetOutcome::NoAnswer;
    r.round_trip_ms = search.round_trip_ms;
    r.problem = search.problem;
    return r;
}

} // namespace

// The watch hands each event and each read to whatever report is set, under m_report_mutex, so
// ReportTo can swap the report while the watch runs.
FleetPort::FleetPort()
    : m_watch(
          m_engine, [this](const WatchEvent& e) { Report(e); },
          [this](std::uint32_t, const FleetResult& r) {
              std::lock_guard lock(m_report_mutex);
              if (m_report)
                  m_report->WatchRead(r);
          }) {}

FleetPort::~FleetPort() {
    {
        // Setting m_stop under the lock and notifying ends any wait in Schedule, so the join below
        // returns.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
    }
    if (m_schedule.joinable())
        m_schedule.join();
    // The lookups the schedule started still write to the table when they end.
    std::unique_lock lock(m_mutex);
    m_door.wait(lock, [this] { return m_exchanges == 0; });
}

// The previous metrics lose their device gauge and the old report is dropped before new ones are
// taken; a null hub or null metrics leaves reporting off.
void FleetPort::ReportTo(EventHub* hub, Metrics* metrics) {
    std::lock_guard lock(m_report_mutex);
    if (m_metrics != nullptr)
        m_metrics->SetDevices({});
    m_report.reset();
    m_metrics = metrics;
    if (hub == nullptr || metrics == nullptr)
        return;
    m_report.emplace(*hub, *metrics);
    metrics->SetDevices([this] { return Gauges(m_watch.Devices()); });
}

void FleetPort::Report(const WatchEvent& event) {
    std::lock_guard lock(m_report_mutex);
    if (m_report)
        m_report->Watch(event);
}

// Listed addresses the table does not know join it offline with address byte 0 and are marked
// unanswered; requested ones are only marked. AskNamed asks both. The scheduler starts last, once
// m_options is set.
void FleetPort::Start(TableOptions options) {
    for (const std::uint32_t ip : options.listed) {
        if (Knows(ip))
            continue;
        // Until it answers its address byte is a guess; it shows as offline meanwhile.
        m_watch.Add(FleetDevice{ip, 0, frame::kSelectableDevType}, DottedQuad(ip),
                    DeviceOrigin::List);
        std::lock_guard lock(m_mutex);
        m_unanswered.insert(ip);
    }
    std::lock_guard lock(m_mutex);
    for (const std::uint32_t ip : options.requested)
        m_unanswered.insert(ip);
    m_options = std::move(options);
    m_schedule = std::thread([this] { Schedule(); });
}

void FleetPort::Schedule() {
    using Clock = std::chrono::steady_clock;
    // The first search is due at once and rounds run only when watch_every is positive; a
    // search_every of zero means a single search.
    std::optional<Clock::time_point> next_search = Clock::now();
    std::optional<Clock::time_point> next_round;
    if (m_options.watch_every.count() > 0)
        next_round = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        const auto now = Clock::now();
        // A due search goes before a due round; the lock is released because Search, AskNamed and
        // the door take m_mutex themselves.
        if (next_search && now >= *next_search) {
            lock.unlock();
            Search();
            AskNamed();
            lock.lock();
            next_search.reset();
            if (m_options.search_every.count() > 0)
                next_search = Clock::now() + m_options.search_every;
        } else if (next_round && now >= *next_round) {
            lock.unlock();
            EnterExchange();
            m_watch.Round();
            LeaveExchange();
            lock.lock();
            // The next round is timed from when this one started, not from when it ended.
            next_round = now + m_options.watch_every;
        } else if (next_search || next_round) {
            // Sleeps until the earlier of the two due times, or until the destructor's notify.
            m_wake.wait_until(lock, std::min(next_search.value_or(Clock::time_point::max()),
                                             next_round.value_or(Clock::time_point::max())));
        } else {
            m_wake.wait(lock);
        }
    }
}

// Exchanges may overlap each other but not a search: this waits while a search runs, then counts
// itself in.
void FleetPort::EnterExchange() {
    std::unique_lock lock(m_mutex);
    m_door.wait(lock, [this] { return !m_searching; });
    ++m_exchanges;
}

void FleetPort::LeaveExchange() {
    std::lock_guard lock(m_mutex);
    --m_exchanges;
    // Wakes a search, or the destructor, waiting for the count to reach zero.
    m_door.notify_all();
}

void FleetPort::Search() {
    {
        std::unique_lock lock(m_mutex);
        // Waits for another search to end before claiming the flag, then waits for running
        // exchanges to drain; new exchanges now wait in EnterExchange.
        m_door.wait(lock, [this] { return !m_searching; });
        m_searching = true;
        // The engine closes its socket when its last result is handed over.
        m_door.wait(lock, [this] { return m_exchanges == 0; });
    }
    HeadlessView view;
    CKX7214Session session(view);
    session.ScanDevices();
    const int count = std::min(session.m_device_count, kDeviceTableSize);
    for (int i = 0; i < count; ++i) {
        const device_entry& e = session.m_device_list[static_cast<std::size_t>(i)];
        const auto index = static_cast<std::size_t>(i);
        const std::uint32_t ip = platform::InetAddr(e.ip_text);
        m_watch.Add(FleetDevice{ip, e.dev_addr, e.dev_type},
                    index < view.list_items.size() ? platform::Utf16ToUtf8(view.list_items[index])
                                                   : std::string(),
                    DeviceOrigin::Search);
        // Noted as an accepted search reply, so the device counts as seen and no longer needs
        // asking.
        m_watch.Note(ip, SearchJob(ip), SearchAnswer(e), ChangeSource::Watch);
        std::lock_guard lock(m_mutex);
        m_unanswered.erase(ip);
    }
    std::lock_guard lock(m_mutex);
    // The time feeds the refresh limit in Devices; clearing the flag and notifying releases
    // waiting exchanges, Devices callers and the next search.
    m_searched_at = std::chrono::steady_clock::now();
    m_searching = false;
    m_door.notify_all();
}

std::vector<DeviceListing> FleetPort::Devices(bool refresh) {
    std::unique_lock lock(m_mutex);
    // A search already running answers this request too: a second one would only find the
    // same devices two seconds later.
    if (m_searching) {
        m_door.wait(lock, [this] { return !m_searching; });
    } else {
        // A refresh within kRefreshInterval of the last search reuses its table; when no search
        // has run yet, one runs whether or not a refresh was asked for.
        const bool recent =
            m_searched_at && std::chrono::steady_clock::now() - *m_searched_at < kRefreshInterval;
        if (!m_searched_at || (refresh && !recent)) {
            lock.unlock();
            Search();
        }
    }
    std::vector<DeviceListing> list;
    for (const WatchedDevice& d : m_watch.Devices())
        list.push_back(ListingOf(d));
    return list;
}

std::optional<DeviceListing> FleetPort::Known(std::uint32_t ip) {
    {
        std::lock_guard lock(m_mutex);
        // An address still unanswered is not reported as known, even while it sits in the table as
        // a listed offline device, so Find and Submit ask it first.
        if (m_unanswered.contains(ip))
            return std::nullopt;
    }
    const auto d = m_watch.Device(ip);
    return d ? std::optional(ListingOf(*d)) : std::nullopt;
}

bool FleetPort::Knows(std::uint32_t ip) {
    return Known(ip).has_value();
}

std::optional<SessionState> FleetPort::Cached(std::uint32_t ip) {
    const auto d = m_watch.Device(ip);
    return d ? d->config : std::nullopt;
}

void FleetPort::Learn(std::uint32_t ip, const FleetFound& found, DeviceOrigin origin) {
    // Adds the device with the address byte and type it answered with, then clears its unanswered
    // mark.
    m_watch.Add(FleetDevice{ip, found.dev_addr, found.dev_type},
                platform::Utf16ToUtf8(found.list_text), origin);
    std::lock_guard lock(m_mutex);
    m_unanswered.erase(ip);
}

void FleetPort::Tell(std::uint32_t ip, std::uint8_t command, const FleetResult& r,
                     ChangeSource source) {
    std::lock_guard lock(m_report_mutex);
    if (m_report)
        m_report->Exchange(ip, command, r, source);
}

// A device that answers the question at its address joins the table before the answer is
// noted, so that it counts as seen.
void FleetPort::Asked(std::uint32_t ip, const FleetResult& r, ChangeSource source) {
    if (r.outcome == FleetOutcome::Accepted && r.found)
        Learn(ip, *r.found, DeviceOrigin::Request);
    Tell(ip, CMD_SEARCH, r, source);
    m_watch.Note(ip, SearchJob(ip), r, source);
}

std::optional<DeviceListing> FleetPort::Find(std::uint32_t ip, std::string& problem) {
    problem.clear();
    if (auto known = Known(ip))
        return known;
    EnterExchange();
    // Blocks on the search's result inside the door, so no table search starts meanwhile.
    const FleetResult r = m_engine.Submit(SearchJob(ip)).get();
    Asked(ip, r, ChangeSource::Http);
    LeaveExchange();
    if (r.outcome == FleetOutcome::NotSent)
        problem = r.problem;
    // The table is consulted again, because Asked adds the device only when it answered with its
    // details.
    return Known(ip);
}

// Devices the lists and the mapping name that no search has listed are asked one by one,
// each time the table is searched, until they answer.
void FleetPort::AskNamed() {
    std::vector<std::uint32_t> named;
    {
        std::lock_guard lock(m_mutex);
        // Copied out so the asks run without the lock; each ask enters the door and leaves it in
        // its callback, so the next search waits for all of them.
        named.assign(m_unanswered.begin(), m_unanswered.end());
    }
    for (const std::uint32_t ip : named) {
        EnterExchange();
        m_engine.Submit(SearchJob(ip), [this, ip](FleetResult r) {
            Asked(ip, r, ChangeSource::Watch);
            LeaveExchange();
        });
    }
}

void FleetPort::SubmitTo(const DeviceListing& device, const Job& job, ChangeSource source,
                         Done done) {
    // The command is saved before the job is moved, for the report made in the callback.
    FleetJob fleet_job = ToFleetJob(DeviceOf(device), job);
    const std::uint8_t command = fleet_job.command;
    // The table has the result before the caller: a client that reads the cached
    // configuration after its write's answer sees the write.
    m_watch.Submit(std::move(fleet_job), source,
                   [this, ip = device.ip, command, source, done](FleetResult r) {
                       Tell(ip, command, r, source);
                       // The door entered in Submit is left before the caller's done runs.
                       LeaveExchange();
                       done(r);
                   });
}

void FleetPort::Submit(std::uint32_t ip, Job job, ChangeSource source, Done done) {
    // Entered once for the whole job and left either in SubmitTo's callback or below when the
    // address does not answer.
    EnterExchange();
    if (auto known = Known(ip))
        return SubmitTo(*known, job, source, std::move(done));
    // A device not met yet is asked for its address byte first; the exchange holds the door
    // until the job itself has its result.
    m_engine.Submit(SearchJob(ip), [this, ip, job, source, done](FleetResult r) {
        Asked(ip, r, source);
        const auto known = Known(ip);
        if (!known) {
            LeaveExchange();
            // The caller's done still runs once, with the search's outcome turned into "no answer"
            // or "not sent".
            return done(NoAnswer(r));
        }
        SubmitTo(*known, job, source, done);
    });
}

} // namespace kx::service
