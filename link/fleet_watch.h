#pragma once
// Watching a fleet: the table of known devices, each read with the read-all exchange every
// round; a device that misses two reads in a row is offline until its next answer, and a read
// that differs from what is kept is a change made elsewhere. The service and the tool both
// watch through this one class; what they print or stream is theirs.
//
// Watching gives way to everything else: each device has at most one watch read waiting or in
// flight, other jobs for a device go before its waiting read, and the read of an offline device
// gives way at once to any other job for that device (a read-all reply never answers another
// command, so nothing is mistaken). A round sends every read at once, so the engine holds port
// 7000 for about one deadline per round and other programs on the PC find it free in between.
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/fleet_engine.h"
#include "model/session_state.h"

namespace kx {

// How the table came to know a device.
enum class DeviceOrigin {
    Search,  // a search listed it
    List,    // named on the command line or in a devices file
    Request, // an HTTP request or a mapping file named it, and it answered
};
std::string_view OriginWord(DeviceOrigin origin); // "search", "list", "request"

// Who made a change, or an exchange.
enum class ChangeSource { Watch, Http, Tsl, Apply };
std::string_view SourceWord(ChangeSource source); // "watch", "http", "tsl", "apply"

struct WatchedDevice {
    FleetDevice device;
    std::string list_text; // as the device list shows it, e.g. "TRQ-9_192.168.1.20"
    DeviceOrigin origin = DeviceOrigin::Search;
    bool online = false;
    std::optional<std::chrono::system_clock::time_point> last_seen; // last answer of any kind
    std::optional<SessionState> config; // the last read, with our own accepted writes laid over
    int missed = 0;                     // reads in a row without an answer
};
// Name and firmware text ("Ver 1.6.2.3") come from the kept configuration; empty before a read.
std::string DeviceName(const WatchedDevice& d);
std::string FirmwareOf(const WatchedDevice& d);

// One field of the configuration JSON (the key as ConfigToJson writes it) with its old and new
// value; per-line fields carry all four entries.
struct FieldChange {
    std::string field;
    nlohmann::ordered_json old_value;
    nlohmann::ordered_json new_value;
};
// The fields whose values differ, in the JSON's key order; only what the device holds is
// compared (not output_status, which follows output_format, nor the panel's own Apply mode).
std::vector<FieldChange> ConfigChanges(const SessionState& before, const SessionState& after);

struct WatchEvent {
    enum class Kind { Found, Online, Offline, Config };
    Kind kind = Kind::Found;
    std::chrono::system_clock::time_point time;
    std::uint32_t ip = 0;
    std::string list_text;
    std::string name;
    ChangeSource source = ChangeSource::Watch; // Config only
    std::vector<FieldChange> changes;          // Config only
};
std::string_view KindWord(WatchEvent::Kind kind); // "found", "online", "offline", "config"
// The one JSON shape of an event, for the tool's --json lines and the service's stream:
// {"event": "found"|"online"|"offline", "device": "127.0.0.2", "list_text", "name", "time"}
// or {"event": "config", "device", "list_text", "name", "source", "changes":
// [{"field", "old", "new"}], "time"}; time in ISO 8601 UTC with milliseconds.
nlohmann::ordered_json EventJson(const WatchEvent& event);
std::string IsoTime(std::chrono::system_clock::time_point t);

class FleetWatch {
public:
    using OnEvent = std::function<void(const WatchEvent&)>;
    // What one watch read came to, for those who count exchanges; on the engine's thread.
    using ReadDone = std::function<void(std::uint32_t ip, const FleetResult& result)>;
    // `on_event` runs on the engine's thread or the caller's, one event at a time in the order
    // they happened; it must not wait for jobs nor call Add, Note or Submit. The same holds for
    // `on_read`.
    FleetWatch(FleetEngine& engine, OnEvent on_event, ReadDone on_read = {});
    ~FleetWatch(); // stops the rounds and waits for the reads and submitted jobs in flight
    FleetWatch(const FleetWatch&) = delete;
    FleetWatch& operator=(const FleetWatch&) = delete;

    // Adds a device, or updates its list text (unless the new one is empty) and address byte
    // (its origin stays the first one). A new device is reported found.
    void Add(const FleetDevice& device, std::string list_text, DeviceOrigin origin);
    // Runs a round every `every` on a thread of its own, the first at once; zero: never.
    void Start(std::chrono::milliseconds every);
    void Stop();
    // Sends one round of reads now (devices with a read still pending are skipped).
    void Round();

    // What every exchange made by anyone else through the same engine came to: an answered
    // exchange marks the device online; an accepted write is laid over the kept configuration
    // and reported once as a change by `source`; an accepted read-all is compared like a watch
    // read. Devices the table does not know are left alone.
    void Note(std::uint32_t ip, const FleetJob& job, const FleetResult& result,
              ChangeSource source);
    // Submits `job` to the engine and notes its result on the engine's thread before `done`
    // gets it. Noted there, an accepted write is always in the kept configuration before the
    // device's next watch read is compared, so it can never be taken for a change made
    // elsewhere; a Note made later from another thread leaves a moment in which it could.
    void Submit(FleetJob job, ChangeSource source, FleetEngine::Done done);
    std::future<FleetResult> Submit(FleetJob job, ChangeSource source);

    std::vector<WatchedDevice> Devices() const; // in the order they became known
    std::optional<WatchedDevice> Device(std::uint32_t ip) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kx
