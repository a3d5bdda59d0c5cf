#pragma once
// The service's live events: every event gets the next id and is kept among the last 1,000, so
// a client that comes back with Last-Event-ID gets what it missed. Publishing never waits for a
// client: a stream client that falls behind is closed, never waited for.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kx::service {

struct StreamEvent {
    std::uint64_t id = 0;
    std::string type; // "device", "config", "outcome", "tally", "label"
    std::string data; // one line of JSON
};

// The event as a stream client reads it: "id: N\nevent: TYPE\ndata: JSON\n\n".
std::string StreamBytes(const StreamEvent& event);

class EventHub;

// One stream client's place at the hub: the bytes published for it that its connection has not
// taken yet. Publishing only appends here; a client that lets too much wait is marked behind
// and its bytes are dropped, so a stalled client costs at most one such queue. The limit is in
// bytes, not events: a watch round of a large fleet publishes a thousand events within
// milliseconds, which a client that keeps up takes in a few writes.
class EventSubscription {
public:
    static constexpr std::size_t kMaxWaitingBytes = 1024 * 1024;

    ~EventSubscription(); // leaves the hub
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;

    // `wake` runs whenever bytes (or being behind) wait that the connection has not been told
    // of since its last Take: at once if some wait already. It runs on the publisher's thread
    // under the hub's lock, so it must only hand the work to the connection's own thread.
    void OnReady(std::function<void()> wake);
    // Everything waiting, oldest first; empty when nothing does.
    std::string Take();
    // More than kMaxWaitingBytes of events waited at once: the client does not keep up and is
    // to be closed.
    bool Behind() const;

private:
    friend class EventHub;
    EventSubscription(EventHub& hub, std::string replay);
    void Append(const std::string& bytes); // under the hub's lock
    void Wake();                           // under the hub's lock

    EventHub& m_hub;
    std::string m_waiting;
    std::size_t m_live_bytes = 0; // published since the last Take (the replay is not counted)
    bool m_behind = false;
    bool m_told = false; // woken since the last Take
    std::function<void()> m_wake;
};

class EventHub {
public:
    static constexpr std::size_t kKept = 1000;
    static constexpr std::size_t kMaxClients = 32;

    // Safe from any thread; returns the event's id (the first is 1).
    std::uint64_t Publish(std::string type, const nlohmann::ordered_json& data);
    // The kept events after `last_id`, oldest first. An id this hub never gave (one from before
    // the service restarted) gives every kept event: all of them are news to that client.
    std::vector<StreamEvent> Since(std::uint64_t last_id) const;
    std::size_t Clients() const;

    // A new stream client, whose first bytes are the kept events after `last_id` (none without
    // one: the stream starts now); nothing when kMaxClients stream already.
    std::shared_ptr<EventSubscription> Subscribe(std::optional<std::uint64_t> last_id);

private:
    friend class EventSubscription;
    std::vector<StreamEvent> SinceLocked(std::uint64_t last_id) const;

    mutable std::mutex m_mutex;
    std::uint64_t m_next_id = 1;
    std::deque<StreamEvent> m_kept;
    std::vector<EventSubscription*> m_clients;
};

// The value of a Last-Event-ID header as an id: decimal digits only; nothing otherwise.
std::optional<std::uint64_t> ParseEventId(std::string_view text);

} // namespace kx::service
