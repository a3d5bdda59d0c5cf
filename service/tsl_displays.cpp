/*
 * Keeps, for each map entry, the last label and tally that a TSL sender set, with who sent it and
 * when. It publishes an event to the hub only when the value changes, and renders a snapshot of
 * everything. The Shown slots run parallel to the map's entries and are found by an entry's
 * address, so every entry passed in must be a reference into m_map.entries. Every read and write
 * happens under m_mutex.
 */
#include "service/tsl_displays.h"

#include "link/fleet_watch.h"
#include "platform/text.h"
#include "service/dotted_quad.h"

namespace kx::service {
namespace {

template <class T, class F>
nlohmann::ordered_json OrNull(const std::optional<T>& value, F to_json) {
    // An empty optional becomes JSON null; otherwise the value goes through `to_json`.
    return value ? nlohmann::ordered_json(to_json(*value)) : nlohmann::ordered_json(nullptr);
}

} // namespace

std::string_view TallyWord(Tally tally) {
    // Off, and any value the switch does not name, gives "off".
    switch (tally) {
    case Tally::Red:
        return "red";
    case Tally::Green:
        return "green";
    case Tally::Amber:
        return "amber";
    case Tally::Off:
        break;
    }
    return "off";
}

nlohmann::ordered_json DisplayJson(const DisplayEntry& entry) {
    // A v3.1 entry is told by its address alone; other versions use screen and index.
    if (entry.version == TslVersion::V31)
        return {{"address", entry.index}};
    return {{"screen", entry.screen}, {"index", entry.index}};
}

TslDisplays::TslDisplays(const DisplayMap& map, EventHub& hub)
    : m_map(map), m_hub(hub), m_shown(map.entries.size()) {}

TslDisplays::Shown& TslDisplays::At(const DisplayEntry& entry) {
    // Pointer difference from the first entry; the map's third entry gives index 2.
    return m_shown[static_cast<std::size_t>(&entry - m_map.entries.data())];
}

void TslDisplays::Update(const DisplayEntry& entry, std::uint32_t sender,
                         const std::function<std::optional<Change>(Shown&)>& change) {
    // The time is read before the lock is taken, so waiting for the lock does not shift it.
    const auto now = std::chrono::system_clock::now();
    std::lock_guard lock(m_mutex);
    Shown& shown = At(entry);
    // Sender and time are refreshed even on a repeat, so the snapshot shows the latest sender even
    // when nothing changed.
    shown.sender = sender;
    shown.time = now;
    const std::optional<Change> changed = change(shown);
    if (!changed)
        return;
    // ordered_json keeps the insertion order: device, line, the change's fields, display, sender,
    // time.
    nlohmann::ordered_json event{{"device", DottedQuad(entry.device_ip)}, {"line", entry.line}};
    for (const auto& [key, value] : changed->fields.items())
        event[key] = value;
    event["display"] = DisplayJson(entry);
    event["sender"] = DottedQuad(sender);
    event["time"] = IsoTime(now);
    // The publish happens while m_mutex is still held.
    m_hub.Publish(changed->type, event);
}

void TslDisplays::SetLabel(const DisplayEntry& entry, const std::u16string& text,
                           std::uint32_t sender) {
    const std::string label = platform::Utf16ToUtf8(text);
    Update(entry, sender, [&](Shown& shown) -> std::optional<Change> {
        // A label never set is nullopt, so the first label always counts as a change.
        if (shown.label == label)
            return std::nullopt;
        shown.label = label;
        return Change{"label", {{"text", label}}};
    });
}

void TslDisplays::SetTally(const DisplayEntry& entry, Tally tally,
                           std::optional<std::uint8_t> colour, std::uint32_t sender) {
    Update(entry, sender, [&](Shown& shown) -> std::optional<Change> {
        // Only the tally is compared, so a new colour under the same tally raises no event.
        if (shown.tally == tally)
            return std::nullopt;
        shown.tally = tally;
        return Change{"tally",
                      {{"tally", TallyWord(tally)},
                       {"colour", OrNull(colour, [](std::uint8_t c) { return c; })}}};
    });
}

nlohmann::ordered_json TslDisplays::Json() const {
    auto list = nlohmann::ordered_json::array();
    // Taken after the empty array is built, so the lock covers only the copying of state.
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_map.entries.size(); ++i) {
        const DisplayEntry& e = m_map.entries[i];
        const Shown& s = m_shown[i];
        list.push_back(
            {{"tsl", DisplayJson(e)},
             {"device", DottedQuad(e.device_ip)},
             {"line", e.line},
             {"label", OrNull(s.label, [](const std::string& l) { return l; })},
             {"tally", OrNull(s.tally, TallyWord)},
             {"sender", OrNull(s.sender, [](std::uint32_t ip) { return DottedQuad(ip); })},
             {"time", OrNull(s.time, IsoTime)}});
    }
    return {{"displays", std::move(list)}};
}

} // namespace kx::service
