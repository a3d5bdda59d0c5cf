/*
 * Plays the devices behind the service for the HTTP tests. It answers DevicePort's lookups from a
 * map of listings, records every submitted job with its change source, and replies with the
 * results the test sets in its public fields. All state sits behind one mutex. One condition
 * variable wakes both the calls parked while Hold or HoldLookups is set and a test blocked in
 * WaitUntilHeld. A test holds, starts its requests, waits until the expected number are parked,
 * checks what piles up, then calls Release so each parked call finishes and its callback runs.
 */
#pragma once
// A stand-in for the devices behind the service: it records every job, answers with what the
// test sets, and can hold jobs back so that a test sees requests pile up.
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "service/device_port.h"

namespace kx::service::test {

class FakePort : public DevicePort {
public:
    FakePort() { Add(0x7F000002, 1); }

    void Add(std::uint32_t ip, std::uint8_t dev_addr) {
        std::lock_guard lock(m_mutex);
        DeviceListing d;
        d.ip = ip;
        // The listing text ends in the low byte of the address, so 0x7F000002 is listed as
        // TRQ-9_2, the text the device-list test expects.
        d.text = "TRQ-9_" + std::to_string(ip & 0xFF);
        d.dev_addr = dev_addr;
        // Adding an address already present replaces its listing; the map keeps listings ordered
        // by address.
        m_devices[ip] = d;
    }

    std::vector<DeviceListing> Devices(bool refresh) override {
        std::lock_guard lock(m_mutex);
        // The first call always counts as a search, and later ones only when refresh is asked, so
        // a list served from cache leaves searches at 1.
        if (refresh || searches == 0)
            ++searches;
        std::vector<DeviceListing> list;
        for (const auto& [ip, d] : m_devices)
            list.push_back(d);
        return list;
    }

    std::optional<DeviceListing> Find(std::uint32_t ip, std::string& problem) override {
        problem.clear();
        std::unique_lock lock(m_mutex);
        const auto it = m_devices.find(ip);
        if (it != m_devices.end())
            return it->second;
        // An address where nothing answers: the question takes its time.
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_hold_lookups; });
        --m_waiting;
        return std::nullopt;
    }

    bool Knows(std::uint32_t ip) override {
        std::lock_guard lock(m_mutex);
        return m_devices.contains(ip);
    }

    std::optional<SessionState> Cached(std::uint32_t ip) override {
        std::lock_guard lock(m_mutex);
        const auto it = m_cached.find(ip);
        return it == m_cached.end() ? std::nullopt : std::optional(it->second);
    }

    void Submit(std::uint32_t ip, Job job, ChangeSource source, Done done) override {
        JobResult r;
        {
            std::unique_lock lock(m_mutex);
            // Whether the job is a read decides whether read_result or result answers it.
            const bool read = std::holds_alternative<ReadAllJob>(job);
            // The job is recorded before the hold, so Jobs already shows a job that is still
            // waiting.
            m_jobs.emplace_back(ip, std::move(job));
            m_sources.push_back(source);
            ++m_waiting;
            m_changed.notify_all();
            // Held calls wait here with the mutex released, so Jobs, WaitUntilHeld and other
            // submitters can run meanwhile.
            m_changed.wait(lock, [this] { return !m_hold; });
            --m_waiting;
            r = read ? read_result : result;
            // An accepted read hands back the configuration in device and stores it for Cached; a
            // failed read leaves the cache as it was.
            if (read && r.outcome == FleetOutcome::Accepted) {
                r.config = device;
                m_cached[ip] = device;
            }
            // An address that is not listed overrides the chosen answer with no answer after 500
            // ms.
            if (!m_devices.contains(ip))
                r = JobResult{FleetOutcome::NoAnswer, 0, 500, std::nullopt, std::nullopt, {}};
        }
        // done runs after the lock is released, so a callback may call back into this object.
        done(r);
    }

    void Hold() {
        std::lock_guard lock(m_mutex);
        m_hold = true;
    }
    void HoldLookups() {
        std::lock_guard lock(m_mutex);
        m_hold_lookups = true;
    }
    // Holds are not counted, so one Release frees every parked call at once.
    void Release() {
        std::lock_guard lock(m_mutex);
        m_hold = false;
        m_hold_lookups = false;
        m_changed.notify_all();
    }
    // Blocks until at least count calls are parked in Submit or Find together; each parked call
    // notifies before it waits.
    void WaitUntilHeld(int count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting >= count; });
    }
    std::vector<std::pair<std::uint32_t, Job>> Jobs() {
        std::lock_guard lock(m_mutex);
        return m_jobs;
    }
    std::vector<ChangeSource> Sources() {
        std::lock_guard lock(m_mutex);
        return m_sources;
    }

    // What reads return, and what every other job answers.
    SessionState device;
    // Reads take 5 ms and other jobs 7 ms, so an apply that reads and sets all reports 12 ms.
    JobResult read_result{FleetOutcome::Accepted, 0, 5, std::nullopt, std::nullopt, {}};
    JobResult result{FleetOutcome::Accepted, 0, 7, std::nullopt, std::nullopt, {}};
    int searches = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::uint32_t, DeviceListing> m_devices;
    std::vector<std::pair<std::uint32_t, Job>> m_jobs;
    std::vector<ChangeSource> m_sources;
    std::map<std::uint32_t, SessionState> m_cached;
    // The number of calls parked right now in Submit or Find.
    int m_waiting = 0;
    bool m_hold = false;
    bool m_hold_lookups = false;
};

} // namespace kx::service::test
