/*
 * Fans each published event out to every subscribed stream client and keeps the last kKept events
 * for replay. Publish formats the event once, then, under the hub's single mutex, appends its
 * bytes to each subscription's queue and wakes it; the connection's thread then calls Take.
 * Subscriptions join the hub's list when created and leave it in their destructor, both under that
 * mutex.
 */
#include "service/event_hub.h"

#include <algorithm>
#include <charconv>

#include "service/api.h"

namespace kx::service {

std::string StreamBytes(const StreamEvent& event) {
    return "id: " + std::to_string(event.id) + "\nevent: " + event.type + "\ndata: " + event.data +
           "\n\n";
}

std::optional<std::uint64_t> ParseEventId(std::string_view text) {
    std::uint64_t id = 0;
    const char* end = text.data() + text.size();
    // Empty text and text not starting with a digit are refused; trailing characters, or a value
    // past the 64-bit range, fail after from_chars.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    const auto [at, error] = std::from_chars(text.data(), end, id);
    if (error != std::errc() || at != end)
        return std::nullopt;
    return id;
}

EventSubscription::EventSubscription(EventHub& hub, std::string replay)
    : m_hub(hub), m_waiting(std::move(replay)) {}

EventSubscription::~EventSubscription() {
    std::lock_guard lock(m_hub.m_mutex);
    std::erase(m_hub.m_clients, this);
}

void EventSubscription::OnReady(std::function<void()> wake) {
    std::lock_guard lock(m_hub.m_mutex);
    m_wake = std::move(wake);
    m_told = false;
    if (!m_waiting.empty() || m_behind)
        Wake();
}

std::string EventSubscription::Take() {
    std::lock_guard lock(m_hub.m_mutex);
    // Taking everything restarts the byte count, so the limit applies only to what piles up
    // between two Takes.
    m_live_bytes = 0;
    m_told = false;
    return std::exchange(m_waiting, {});
}

bool EventSubscription::Behind() const {
    std::lock_guard lock(m_hub.m_mutex);
    return m_behind;
}

void EventSubscription::Append(const std::string& bytes) {
    if (m_behind)
        return;
    m_live_bytes += bytes.size();
    // Crossing the limit drops everything waiting and ignores every later append; the connection
    // learns of it through Behind.
    if (m_live_bytes > kMaxWaitingBytes) {
        m_behind = true;
        m_waiting = {}; // never sent: the client is closed
        m_told = false; // told again, even while its connection waits on a write
    } else {
        m_waiting += bytes;
    }
    Wake();
}

void EventSubscription::Wake() {
    if (m_told || !m_wake)
        return;
    m_told = true;
    m_wake();
}

std::uint64_t EventHub::Publish(std::string type, const nlohmann::ordered_json& data) {
    // The one expensive step, outside the lock.
    StreamEvent event{0, std::move(type), JsonText(data)};
    std::lock_guard lock(m_mutex);
    event.id = m_next_id++;
    const std::string bytes = StreamBytes(event);
    for (EventSubscription* client : m_clients)
        client->Append(bytes);
    m_kept.push_back(std::move(event));
    // The oldest event is dropped once more than kKept are held.
    if (m_kept.size() > kKept)
        m_kept.pop_front();
    return m_next_id - 1;
}

std::vector<StreamEvent> EventHub::SinceLocked(std::uint64_t last_id) const {
    // An id at or past the next one to be given was never handed out by this hub, so it counts as
    // 0 and every kept event is returned.
    if (last_id >= m_next_id)
        last_id = 0;
    const auto first = std::find_if(m_kept.begin(), m_kept.end(),
                                    [last_id](const StreamEvent& e) { return e.id > last_id; });
    return {first, m_kept.end()};
}

std::vector<StreamEvent> EventHub::Since(std::uint64_t last_id) const {
    std::lock_guard lock(m_mutex);
    return SinceLocked(last_id);
}

std::size_t EventHub::Clients() const {
    std::lock_guard lock(m_mutex);
    return m_clients.size();
}

std::shared_ptr<EventSubscription> EventHub::Subscribe(std::optional<std::uint64_t> last_id) {
    std::lock_guard lock(m_mutex);
    if (m_clients.size() >= kMaxClients)
        return nullptr;
    std::string replay;
    // The replay is built under the same lock as the registration, so no event is both replayed
    // and appended, and none falls between the two.
    if (last_id)
        for (const StreamEvent& e : SinceLocked(*last_id))
            replay += StreamBytes(e);
    // The constructor is private to the hub, so make_shared cannot reach it.
    std::shared_ptr<EventSubscription> client(new EventSubscription(*this, std::move(replay)));
    m_clients.push_back(client.get());
    return client;
}

} // namespace kx::service
