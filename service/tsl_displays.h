#pragma once
// What the TSL senders last set on each mapped display: its label and its tally, who sent it
// and when, for anyone who asks; each change goes out as a label or tally event. Switchers
// repeat every label several times a second, so a repeat of what a display already shows is
// no event.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/display_map.h"
#include "service/event_hub.h"

namespace kx::service {

class TslDisplays {
public:
    TslDisplays(const DisplayMap& map, EventHub& hub);

    // `entry` is one of the map's; `colour` is the label background the entry sends for the
    // tally, nothing when the entry leaves the background alone.
    void SetLabel(const DisplayEntry& entry, const std::u16string& text, std::uint32_t sender);
    void SetTally(const DisplayEntry& entry, Tally tally, std::optional<std::uint8_t> colour,
                  std::uint32_t sender);

    // {"displays": [{"tsl", "device", "line", "label", "tally", "sender", "time"}]}, in the
    // mapping's order; what no sender set yet is null.
    nlohmann::ordered_json Json() const;

private:
    struct Shown {
        std::optional<std::string> label;
        std::optional<Tally> tally;
        std::optional<std::uint32_t> sender;
        std::optional<std::chrono::system_clock::time_point> time;
    };
    // What a change adds to the event: its type and the fields between "line" and "display".
    struct Change {
        std::string type;
        nlohmann::ordered_json fields;
    };
    Shown& At(const DisplayEntry& entry);
    // Records who set the display and when; `change` sets what it shows, and says what the
    // event tells when that is new.
    void Update(const DisplayEntry& entry, std::uint32_t sender,
                const std::function<std::optional<Change>(Shown&)>& change);

    const DisplayMap& m_map;
    EventHub& m_hub;
    mutable std::mutex m_mutex;
    std::vector<Shown> m_shown; // one per map entry
};

std::string_view TallyWord(Tally tally); // "off", "red", "green", "amber"
// {"screen": 0, "index": 1} for a v5.0 display, {"address": 3} for a v3.1 one.
nlohmann::ordered_json DisplayJson(const DisplayEntry& entry);

} // namespace kx::service
