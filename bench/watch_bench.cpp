// kx7214d watching 1,000 simulated multiviewers, all in one kx7214-sim process, every 10 s:
// how long until all are online after the start, its CPU share and resident memory while it
// watches them, how long until 100 silenced devices are all reported offline and, woken, online
// again, and how long until a setting changed at a device's front panel shows in the service's
// copy. Both programs run as children, so the figures are theirs alone; everything stays inside
// this program's private network namespace.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "bench/bench_main.h"
#include "bench/child_process.h"
#include "platform/socket.h"

namespace {

using Clock = std::chrono::steady_clock;
using kx::bench::ChildProcess;

constexpr int kDevices = 1000;
constexpr int kSilenced = 100;
constexpr int kWatchEverySeconds = 10;
constexpr int kReadDeadlineSeconds = 1; // the read-all exchange's
constexpr int kCpuWindowSeconds = 60;
constexpr int kHttpPort = 18723;
constexpr const char* kChanged = "127.0.0.200"; // the device changed at its front panel
constexpr int kChangedLayout = 12;

std::string DeviceText(int i) {
    return kx::platform::InetNtoa(0x7F000002u + static_cast<std::uint32_t>(i));
}

std::string Range(int first, int count) {
    return DeviceText(first) + '-' + DeviceText(first + count - 1);
}

double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Polls every `every` until `done` holds; false after `limit`.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds every,
               std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

// utime + stime of a process, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The fields after the command name (which may hold blanks) in parentheses; utime and stime
    // are the 12th and 13th of them.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 11; ++i)
        rest >> field;
    double utime = 0, stime = 0;
    rest >> utime >> stime;
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/PID/status such as VmRSS, in MB.
double StatusMb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ':', 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0; // given in kB
    return 0;
}

class Rig {
public:
    Rig() = default;
    ~Rig() {
        m_service.Stop();
        m_sim.Stop();
        if (!m_keep_logs && !m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    bool Start(std::string& error) {
        char dir_template[] = "/tmp/kx-watch-bench-XXXXXX";
        if (mkdtemp(dir_template) == nullptr)
            return (error = "no temporary folder"), false;
        m_dir = dir_template;
        std::ofstream list(m_dir + "/devices.txt");
        list << "# the 1,000 simulated devices\n";
        for (int i = 0; i < kDevices; ++i)
            list << DeviceText(i) << '\n';
        list.close();
        if (!m_sim.Start({KX_SIM_PATH, "--devices", std::to_string(kDevices), "--quiet"},
                         m_dir + "/sim.log", true) ||
            SimCommand("wake all") != "ok 1000 awake")
            return (error = "kx7214-sim did not start"), false;
        started = Clock::now();
        if (!m_service.Start({KX_SERVICE_PATH, "--listen", "127.0.0.1:" + std::to_string(kHttpPort),
                              "--devices-file", m_dir + "/devices.txt", "--watch-every",
                              std::to_string(kWatchEverySeconds)},
                             m_dir + "/kx7214d.log", false))
            return (error = "kx7214d did not start"), false;
        return true;
    }

    std::string SimCommand(const std::string& line) {
        m_sim.WriteLine(line);
        return m_sim.ReadLine(5000).value_or("(no answer)");
    }

    // Addresses the service reports online; none when it does not answer.
    std::set<std::string> Online() {
        const auto r = m_http.Get("/api/v1/devices");
        std::set<std::string> out;
        if (!r || r->status != 200)
            return out;
        for (const auto& d : nlohmann::json::parse(r->body, nullptr, false))
            if (d.is_object() && d.value("online", false))
                out.insert(d.value("ip", ""));
        return out;
    }

    int CachedLayout(const std::string& ip) {
        const auto r = m_http.Get("/api/v1/devices/" + ip + "?cached=1");
        if (!r || r->status != 200)
            return -1;
        const auto j = nlohmann::json::parse(r->body, nullptr, false);
        return j.is_object() ? j.value("output_layout", -1) : -1;
    }

    // The failure as the benchmark reports it: a program that ended says so first. The logs
    // are then kept.
    bool Ended() { return !m_service.Running() || !m_sim.Running(); }
    std::string Failed(const std::string& what) {
        m_keep_logs = true;
        const std::string ended = !m_service.Running() ? "kx7214d ended: "
                                  : !m_sim.Running()   ? "kx7214-sim ended: "
                                                       : "";
        return ended + what + " (logs in " + m_dir + ")";
    }

    pid_t ServicePid() const { return m_service.Pid(); }
    pid_t SimPid() const { return m_sim.Pid(); }
    Clock::time_point started;

private:
    std::string m_dir;
    bool m_keep_logs = false;
    ChildProcess m_sim;
    ChildProcess m_service;
    httplib::Client m_http{"127.0.0.1", kHttpPort};
};

int CountIn(const std::set<std::string>& online, int first, int count) {
    int n = 0;
    for (int i = first; i < first + count; ++i)
        n += static_cast<int>(online.count(DeviceText(i)));
    return n;
}

// The measured run; empty when every phase finished, else the one that did not.
std::string Measure(Rig& rig, benchmark::State& state) {
    using namespace std::chrono_literals;
    const auto all_online = [&] { return rig.Online().size() == kDevices; };
    // All online: the first round's answers, from the moment kx7214d was started.
    if (!PollUntil([&] { return all_online() || rig.Ended(); }, 100ms, 60s) || rig.Ended())
        return "not all 1,000 devices online within 60 s";
    state.counters["all_online_s"] = Since(rig.started);

    // Steady watching, nobody asking the service anything.
    const double cpu0 = CpuSeconds(rig.ServicePid()), sim0 = CpuSeconds(rig.SimPid());
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kCpuWindowSeconds));
    const double window = Since(t0);
    state.counters["cpu_pct"] = 100 * (CpuSeconds(rig.ServicePid()) - cpu0) / window;
    state.counters["rss_MB"] = StatusMb(rig.ServicePid(), "VmRSS");
    state.counters["sim_cpu_pct"] = 100 * (CpuSeconds(rig.SimPid()) - sim0) / window;
    state.counters["sim_rss_MB"] = StatusMb(rig.SimPid(), "VmRSS");

    // 100 fall silent; every one of them must be reported offline, none of the others.
    const auto silenced = Clock::now();
    if (rig.SimCommand("silence " + Range(0, kSilenced)) != "ok 100 silenced")
        return "kx7214-sim did not silence the devices";
    std::set<std::string> online;
    const auto silenced_offline = [&] {
        online = rig.Online();
        return CountIn(online, 0, kSilenced) == 0;
    };
    if (!PollUntil(silenced_offline, 200ms, 60s))
        return "the silenced devices were not all reported offline within 60 s";
    state.counters["offline_s"] = Since(silenced);
    state.counters["others_online"] = CountIn(online, kSilenced, kDevices - kSilenced);

    const auto woken = Clock::now();
    rig.SimCommand("wake " + Range(0, kSilenced));
    if (!PollUntil(all_online, 200ms, 60s))
        return "the woken devices were not all back online within 60 s";
    state.counters["back_online_s"] = Since(woken);

    const auto changed = Clock::now();
    rig.SimCommand(std::string("set ") + kChanged + " output_layout " +
                   std::to_string(kChangedLayout));
    if (!PollUntil([&] { return rig.CachedLayout(kChanged) == kChangedLayout; }, 200ms, 60s))
        return "the front-panel change did not show within 60 s";
    state.counters["change_seen_s"] = Since(changed);
    state.counters["peak_rss_MB"] = StatusMb(rig.ServicePid(), "VmHWM");
    return {};
}

void BM_Watch1000Devices(benchmark::State& state) {
    Rig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(rig.Failed(error).c_str());
        return;
    }
    for (auto _ : state)
        error = Measure(rig, state);
    if (!error.empty())
        state.SkipWithError(rig.Failed(error).c_str());
    state.counters["offline_target_s"] = 2 * kWatchEverySeconds + kReadDeadlineSeconds;
}
BENCHMARK(BM_Watch1000Devices)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!kx::bench::EnterPrivateBench(argc, argv))
        return 1;
    return kx::bench::RunBenchmarks(argc, argv);
}
