#pragma once
// The device port on the fleet engine: exchanges to one device one after another, different
// devices at the same time, over one socket on port 7000 held only while exchanges are in
// flight. The device table is the fleet watch's: what the searches listed, what the lists
// named, what requests named and found; it is searched again and watched on a schedule of its
// own. A search binds port 7000 as well, so a search waits for the exchanges in flight and new
// exchanges wait for the search; watch rounds take the door only to send their reads, so they
// never hold a search off.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "link/fleet_engine.h"
#include "link/fleet_watch.h"
#include "service/device_port.h"
#include "service/port_report.h"

namespace kx::service {

struct TableOptions {
    std::chrono::milliseconds search_every{std::chrono::seconds(60)}; // zero: at start only
    std::chrono::milliseconds watch_every{std::chrono::seconds(10)};  // zero: no watching
    std::vector<std::uint32_t> listed;    // named on the command line or in a devices file
    std::vector<std::uint32_t> requested; // named by the mapping: joins once it answers
};

class FleetPort : public DevicePort {
public:
    // A search blocks every exchange for its 2 s; refreshes asked for sooner than this after
    // the last one ended get that search's list, so a client that refreshes in a loop cannot
    // hold off the writes and labels.
    static constexpr std::chrono::seconds kRefreshInterval{5};

    FleetPort();
    ~FleetPort() override; // stops the schedule and waits for the exchanges in flight

    // Puts the listed devices in the table and starts searching and watching.
    void Start(TableOptions options);

    std::vector<DeviceListing> Devices(bool refresh) override;
    std::optional<DeviceListing> Find(std::uint32_t ip, std::string& problem) override;
    bool Knows(std::uint32_t ip) override;
    std::optional<SessionState> Cached(std::uint32_t ip) override;
    void Submit(std::uint32_t ip, Job job, ChangeSource source, Done done) override;
    void ReportTo(EventHub* hub, Metrics* metrics) override;

private:
    // Exchanges hold the door while they run; a search holds it alone.
    void EnterExchange();
    void LeaveExchange();
    void Search();
    std::optional<DeviceListing> Known(std::uint32_t ip);
    void Learn(std::uint32_t ip, const FleetFound& found, DeviceOrigin origin);
    void SubmitTo(const DeviceListing& device, const Job& job, ChangeSource source, Done done);
    void Tell(std::uint32_t ip, std::uint8_t command, const FleetResult& r, ChangeSource source);
    void Asked(std::uint32_t ip, const FleetResult& r, ChangeSource source);
    void AskNamed();
    void Schedule();
    void Report(const WatchEvent& event);

    std::mutex m_report_mutex; // held while telling, so that ReportTo(nothing) ends it
    std::optional<PortReport> m_report;
    Metrics* m_metrics = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_door;
    int m_exchanges = 0;
    bool m_searching = false;
    std::optional<std::chrono::steady_clock::time_point> m_searched_at; // when the last ended
    // Named by a list or the mapping and not answered yet: their address byte is unknown.
    std::set<std::uint32_t> m_unanswered;
    TableOptions m_options;
    bool m_stop = false;
    std::condition_variable m_wake;

    FleetEngine m_engine;
    FleetWatch m_watch;
    std::thread m_schedule;
};

} // namespace kx::service
