#pragma once
// The service's live events: every event gets the next id and is kept among the last 1,000, so
// a client that comes back with Last-Event-ID gets what it missed. Publishing never waits for a
// client: a stream client that falls behind is closed, never waited for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kx::service {

struct StreamEvent {
    std::uint64_t id = 0;
    std::string type; // "device", "config", "outcome", "tally", "label"
    std::string data; // one line of JSON
};

class EventHub {
public:
    static constexpr std::size_t kKept = 1000;
    static constexpr std::size_t kMaxClients = 32;

    // Safe from any thread; returns the event's id (the first is 1).
    std::uint64_t Publish(std::string type, const nlohmann::ordered_json& data);
    // The kept events after `last_id`, oldest first.
    std::vector<StreamEvent> Since(std::uint64_t last_id) const;
    std::size_t Clients() const;

    // (the stream clients' side is the implementer's)
};

} // namespace kx::service
