/*
 * Keeps a list of fleet devices and tracks whether each one answers and what configuration it
 * holds. A rounds thread periodically submits a read-all job through the FleetEngine for each
 * listed device. Each reply arrives on the engine's callback and updates the device's online state
 * and stored configuration. Jobs that callers submit through the watch are noted the same way, so
 * an accepted write changes the stored configuration and is credited to its source. Every change
 * becomes a WatchEvent, queued under `mutex` and handed to `on_event` in order by Deliver. The
 * `jobs` count lets the destructor wait until no engine callback can reach the watch again.
 */
#include "link/fleet_watch.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "link/applied_state.h"
#include "model/config_json.h"
#include "platform/socket.h"
#include "platform/text.h"

namespace kx {
namespace {

using Clock = std::chrono::system_clock;

// One lost datagram is not an outage: a device is offline after this many reads in a row
// without an answer.
constexpr int kMissesForOffline = 2;

// Keys that report rather than configure: output_status follows output_format, and the Apply
// mode is the panel's own, never the device's.
bool Compared(const std::string& key) {
    return key != "output_status" && key != "auto_or_manual_status";
}

// Only a reply from the device proves it is there; NoAnswer and NotSent (which includes a read
// that gave way) say nothing about its state.
bool Answered(const FleetResult& r) {
    return r.outcome == FleetOutcome::Accepted || r.outcome == FleetOutcome::Refused;
}

} // namespace

std::string_view OriginWord(DeviceOrigin origin) {
    switch (origin) {
    case DeviceOrigin::Search:
        return "search";
    case DeviceOrigin::List:
        return "list";
    case DeviceOrigin::Request:
        return "request";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "search";
}

std::string_view SourceWord(ChangeSource source) {
    switch (source) {
    case ChangeSource::Watch:
        return "watch";
    case ChangeSource::Http:
        return "http";
    case ChangeSource::Tsl:
        return "tsl";
    case ChangeSource::Apply:
        return "apply";
    }
    return "watch";
}

std::string_view KindWord(WatchEvent::Kind kind) {
    switch (kind) {
    case WatchEvent::Kind::Found:
        return "found";
    case WatchEvent::Kind::Online:
        return "online";
    case WatchEvent::Kind::Offline:
        return "offline";
    case WatchEvent::Kind::Config:
        return "config";
    }
    return "found";
}

// Empty until the device's first read-all reply has been stored.
std::string DeviceName(const WatchedDevice& d) {
    return d.config ? platform::Utf16ToUtf8(d.config->m_device_name) : std::string();
}

std::string FirmwareOf(const WatchedDevice& d) {
    return d.config ? FirmwareText(d.config->m_all_kx7214_page_data.kx7214_firmware_version)
                    : std::string();
}

// Both configurations go through the same JSON form and are compared key by key, so the changes
// follow the key order of `before`'s JSON; each key is looked up in `after` with at().
std::vector<FieldChange> ConfigChanges(const SessionState& before, const SessionState& after) {
    const nlohmann::ordered_json a = ConfigToJson(before);
    const nlohmann::ordered_json b = ConfigToJson(after);
    std::vector<FieldChange> changes;
    for (const auto& item : a.items())
        if (Compared(item.key()) && item.value() != b.at(item.key()))
            changes.push_back({item.key(), item.value(), b.at(item.key())});
    return changes;
}

// UTC with milliseconds: the time is floored to milliseconds, then to whole days, and the rest is
// the time of day. For example, 1.5 days after the clock's epoch gives day 1 and 12 h, written as
// 1970-01-02T12:00:00.000Z.
std::string IsoTime(Clock::time_point t) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(t);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss time(ms - day);
    char text[64];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

// The keys keep their insertion order. "source" and "changes" appear only for Config events, and
// "time" is always written last.
nlohmann::ordered_json EventJson(const WatchEvent& event) {
    nlohmann::ordered_json j;
    j["event"] = std::string(KindWord(event.kind));
    j["device"] = platform::InetNtoa(event.ip);
    j["list_text"] = event.list_text;
    j["name"] = event.name;
    if (event.kind == WatchEvent::Kind::Config) {
        j["source"] = std::string(SourceWord(event.source));
        j["changes"] = nlohmann::ordered_json::array();
        for (const FieldChange& c : event.changes) {
            nlohmann::ordered_json change;
            change["field"] = c.field;
            change["old"] = c.old_value;
            change["new"] = c.new_value;
            j["changes"].push_back(std::move(change));
        }
    }
    j["time"] = IsoTime(event.time);
    return j;
}

struct FleetWatch::Impl {
    struct Entry {
        WatchedDevice d;
        // Keeps each device to one watch read at a time, so a device that answers slowly never
        // piles up reads across rounds.
        bool reading = false; // a watch read waits or is in flight
    };

    Impl(FleetEngine& e, OnEvent callback, ReadDone read_callback)
        : engine(e), on_event(std::move(callback)), on_read(std::move(read_callback)) {}

    void Add(const FleetDevice& device, std::string list_text, DeviceOrigin origin);
    void Round();
    void Note(std::uint32_t ip, const FleetJob& job, const FleetResult& result,
              ChangeSource source);
    void Submit(FleetJob job, ChangeSource source, FleetEngine::Done done);
    void Start(std::chrono::milliseconds every);
    void Stop();
    void WaitForJobs();
    std::vector<WatchedDevice> Devices() const;
    std::optional<WatchedDevice> Device(std::uint32_t ip) const;

private:
    Entry* Find(std::uint32_t ip);
    void OnRead(std::uint32_t ip, const FleetResult& result);
    // Each of these runs with `mutex` held and queues the events it makes.
    void NoteAnswer(Entry& e);
    void NoteMiss(Entry& e);
    void Compare(Entry& e, const SessionState& now, ChangeSource source);
    void Queue(const Entry& e, WatchEvent::Kind kind, ChangeSource source = ChangeSource::Watch,
               std::vector<FieldChange> changes = {});
    void Deliver();
    void JobDone();
    void RunRounds(std::chrono::milliseconds every);

    FleetEngine& engine;
    OnEvent on_event;
    ReadDone on_read;

    mutable std::mutex mutex; // everything below, up to the rounds
    std::vector<Entry> entries;
    // Maps an address to its position in `entries`. Entries are only appended, so positions stay
    // valid, but a pointer from Find may move on the next emplace_back and is used only while
    // `mutex` is held.
    std::unordered_map<std::uint32_t, std::size_t> index;
    std::deque<WatchEvent> events; // made, not handed over yet
    // Raised before a job reaches the engine and lowered by JobDone after its callback has
    // finished, so zero means no callback is pending.
    int jobs = 0;                  // reads and submitted jobs in flight
    std::condition_variable jobs_done;

    std::mutex hand_over; // one deliverer at a time, so events keep their order

    std::mutex rounds_mutex;
    std::condition_variable rounds_wake;
    bool rounds_stop = false;
    std::thread rounds;
};

FleetWatch::Impl::Entry* FleetWatch::Impl::Find(std::uint32_t ip) {
    const auto it = index.find(ip);
    return it == index.end() ? nullptr : &entries[it->second];
}

// A device already listed gets its new address bytes, and its list text only when a non-empty one
// is given; only a new device produces a Found event. Events are handed over after the lock is
// released.
void FleetWatch::Impl::Add(const FleetDevice& device, std::string list_text, DeviceOrigin origin) {
    {
        std::lock_guard lock(mutex);
        if (Entry* e = Find(device.ip)) {
            e->d.device = device;
            if (!list_text.empty())
                e->d.list_text = std::move(list_text);
        } else {
            index.emplace(device.ip, entries.size());
            Entry& added = entries.emplace_back();
            added.d.device = device;
            added.d.list_text = std::move(list_text);
            added.d.origin = origin;
            Queue(added, WatchEvent::Kind::Found);
        }
    }
    Deliver();
}

// The reads are built under the lock and submitted after it is released. A device not marked
// online reads at GiveWay priority, so a Normal job for it ends that read at once instead of
// waiting out its deadline.
void FleetWatch::Impl::Round() {
    std::vector<FleetJob> reads;
    {
        std::lock_guard lock(mutex);
        for (Entry& e : entries) {
            if (e.reading)
                continue;
            e.reading = true;
            ++jobs;
            FleetJob read = ReadAllJob(e.d.device);
            // A device that does not answer cannot hold up anything asked of it.
            read.priority =
                e.d.online ? FleetJob::Priority::Background : FleetJob::Priority::GiveWay;
            reads.push_back(std::move(read));
        }
    }
    for (FleetJob& read : reads) {
        const std::uint32_t ip = read.device.ip;
        // Capturing `this` is possible because `jobs` was raised for this read, and the destructor
        // waits until JobDone lowers it again.
        engine.Submit(std::move(read), [this, ip](FleetResult r) { OnRead(ip, r); });
    }
}

// Runs on the engine's thread. Find cannot fail because entries are never removed here. A NotSent
// result, for example a read that gave way, changes nothing but the `reading` flag.
void FleetWatch::Impl::OnRead(std::uint32_t ip, const FleetResult& result) {
    {
        std::lock_guard lock(mutex);
        Entry& e = *Find(ip);
        e.reading = false;
        if (result.outcome == FleetOutcome::NoAnswer)
            NoteMiss(e);
        else if (result.config)
            Compare(e, *result.config, ChangeSource::Watch);
    }
    Deliver();
    if (on_read)
        on_read(ip, result);
    // Called last, so the destructor cannot finish while `on_read` is still running.
    JobDone();
}

// Ignores devices the watch does not list and results without a reply. An accepted write is
// applied to a copy of the stored configuration and compared, so the Config event names `source`.
// A refused write, or any reply before the first read, only counts as a sign of life.
void FleetWatch::Impl::Note(std::uint32_t ip, const FleetJob& job, const FleetResult& result,
                            ChangeSource source) {
    {
        std::lock_guard lock(mutex);
        Entry* e = Find(ip);
        if (e == nullptr || !Answered(result))
            return;
        if (result.config) {
            Compare(*e, *result.config, ChangeSource::Watch);
        } else if (result.outcome == FleetOutcome::Accepted && e->d.config) {
            SessionState now = *e->d.config;
            NoteAccepted(now, job.command, job.payload);
            Compare(*e, now, source);
        } else {
            NoteAnswer(*e);
        }
    }
    Deliver();
}

void FleetWatch::Impl::Submit(FleetJob job, ChangeSource source, FleetEngine::Done done) {
    {
        std::lock_guard lock(mutex);
        ++jobs;
    }
    // Copied because the job is moved into the engine, while Note still needs its address, command
    // and payload.
    const FleetJob sent = job;
    engine.Submit(std::move(job), [this, sent, source, done = std::move(done)](FleetResult r) {
        Note(sent.device.ip, sent, r, source);
        if (done)
            done(std::move(r));
        JobDone();
    });
}

void FleetWatch::Impl::NoteAnswer(Entry& e) {
    e.d.last_seen = Clock::now();
    e.d.missed = 0;
    if (e.d.online)
        return;
    e.d.online = true;
    Queue(e, WatchEvent::Kind::Online);
}

// Once at the second miss in a row: also a device that has never answered since it became
// known is then reported offline.
void FleetWatch::Impl::NoteMiss(Entry& e) {
    // Equality rather than >= reports Offline only once. Misses 1, 2 and 3 give nothing, Offline,
    // and nothing; any answer resets the count to 0.
    if (++e.d.missed != kMissesForOffline)
        return;
    e.d.online = false;
    Queue(e, WatchEvent::Kind::Offline);
}

// The first read of a device is what it holds, not a change.
void FleetWatch::Impl::Compare(Entry& e, const SessionState& now, ChangeSource source) {
    // Storing the configuration counts as an answer, so an Online event is queued before the
    // Config event that the same reply may bring.
    std::optional<SessionState> before = std::move(e.d.config);
    e.d.config = now;
    NoteAnswer(e);
    if (!before)
        return;
    std::vector<FieldChange> changes = ConfigChanges(*before, now);
    if (!changes.empty())
        Queue(e, WatchEvent::Kind::Config, source, std::move(changes));
}

void FleetWatch::Impl::Queue(const Entry& e, WatchEvent::Kind kind, ChangeSource source,
                             std::vector<FieldChange> changes) {
    // The name is taken when the event is queued, so a Config event carries the name from the
    // configuration just stored.
    WatchEvent event;
    event.kind = kind;
    event.time = Clock::now();
    event.ip = e.d.device.ip;
    event.list_text = e.d.list_text;
    event.name = DeviceName(e.d);
    event.source = source;
    event.changes = std::move(changes);
    events.push_back(std::move(event));
}

// Whoever hands over takes every event queued so far, in order; one made meanwhile by another
// thread is handed over by this loop or by that thread once it gets its turn.
void FleetWatch::Impl::Deliver() {
    // `on_event` runs with `mutex` released, so it may call Devices or Device; `hand_over` stays
    // held for the whole loop.
    std::lock_guard turn(hand_over);
    for (;;) {
        std::deque<WatchEvent> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(events);
        }
        if (batch.empty())
            return;
        for (const WatchEvent& event : batch)
            if (on_event)
                on_event(event);
    }
}

// The notify happens under the lock: once the destructor sees no job left, nothing here
// touches the watch again.
void FleetWatch::Impl::JobDone() {
    std::lock_guard lock(mutex);
    --jobs;
    jobs_done.notify_all();
}

void FleetWatch::Impl::WaitForJobs() {
    std::unique_lock lock(mutex);
    jobs_done.wait(lock, [this] { return jobs == 0; });
}

void FleetWatch::Impl::Start(std::chrono::milliseconds every) {
    // Restarting first joins any earlier rounds thread, so `rounds_stop` can be reset without the
    // lock. An interval of zero or less leaves the rounds stopped.
    Stop();
    if (every <= std::chrono::milliseconds::zero())
        return;
    rounds_stop = false;
    rounds = std::thread([this, every] { RunRounds(every); });
}

void FleetWatch::Impl::Stop() {
    {
        std::lock_guard lock(rounds_mutex);
        rounds_stop = true;
    }
    rounds_wake.notify_all();
    if (rounds.joinable())
        rounds.join();
}

// Rounds keep their rhythm however long a round takes to send; a round that falls behind
// starts the next one at once, never several at once.
void FleetWatch::Impl::RunRounds(std::chrono::milliseconds every) {
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(rounds_mutex);
    while (!rounds_stop) {
        lock.unlock();
        Round();
        lock.lock();
        // With every = 1000 ms and a first round that takes 1500 ms, next = max(1000, 1500) =
        // 1500, so the wait ends at once; the following target is 2500.
        next = std::max(next + every, std::chrono::steady_clock::now());
        rounds_wake.wait_until(lock, next, [this] { return rounds_stop; });
    }
}

std::vector<WatchedDevice> FleetWatch::Impl::Devices() const {
    std::lock_guard lock(mutex);
    std::vector<WatchedDevice> out;
    out.reserve(entries.size());
    for (const Entry& e : entries)
        out.push_back(e.d);
    return out;
}

std::optional<WatchedDevice> FleetWatch::Impl::Device(std::uint32_t ip) const {
    std::lock_guard lock(mutex);
    const auto it = index.find(ip);
    if (it == index.end())
        return std::nullopt;
    return entries[it->second].d;
}

FleetWatch::FleetWatch(FleetEngine& engine, OnEvent on_event, ReadDone on_read)
    : m_impl(std::make_unique<Impl>(engine, std::move(on_event), std::move(on_read))) {}

// Stops the rounds first so no new read starts, then waits for every pending engine callback
// before Impl is destroyed.
FleetWatch::~FleetWatch() {
    m_impl->Stop();
    m_impl->WaitForJobs();
}

void FleetWatch::Add(const FleetDevice& device, std::string list_text, DeviceOrigin origin) {
    m_impl->Add(device, std::move(list_text), origin);
}

void FleetWatch::Start(std::chrono::milliseconds every) {
    m_impl->Start(every);
}

void FleetWatch::Stop() {
    m_impl->Stop();
}

void FleetWatch::Round() {
    m_impl->Round();
}

void FleetWatch::Note(std::uint32_t ip, const FleetJob& job, const FleetResult& result,
                      ChangeSource source) {
    m_impl->Note(ip, job, result, source);
}

void FleetWatch::Submit(FleetJob job, ChangeSource source, FleetEngine::Done done) {
    m_impl->Submit(std::move(job), source, std::move(done));
}

std::future<FleetResult> FleetWatch::Submit(FleetJob job, ChangeSource source) {
    auto promise = std::make_shared<std::promise<FleetResult>>();
    std::future<FleetResult> result = promise->get_future();
    // The future is fulfilled from the engine's thread once the watch has noted the result.
    Submit(std::move(job), source, [promise](FleetResult r) { promise->set_value(std::move(r)); });
    return result;
}

std::vector<WatchedDevice> FleetWatch::Devices() const {
    return m_impl->Devices();
}

std::optional<WatchedDevice> FleetWatch::Device(std::uint32_t ip) const {
    return m_impl->Device(ip);
}

} // namespace kx
