// kx7214ctl watch: one line per event, plain or JSON, until a stop request ends it with
// status 0; a device that falls silent and one changed behind the tool's back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#endif

#include "link/commands.h"
#include "link/config_layout.h"
#include "sim/multiviewer.h"
#include "tests/core/cli_runner.h"
#include "tests/core/watch_wait.h"
#include "tests/support/private_network.h"
#include "tests/support/sample_device.h"

namespace kx {
namespace {

using Json = nlohmann::json;
using test::CliResult;
using test::Lines;
using test::RunCli;
using namespace std::chrono_literals;
using test::Eventually;
using test::ReadsReceived;

#ifndef _WIN32
// The tool blocks the stop signals on the thread that runs it, to wait for them there; the
// test's thread gets its own mask back.
class SignalMaskKept {
public:
    SignalMaskKept() { pthread_sigmask(SIG_SETMASK, nullptr, &m_mask); }
    ~SignalMaskKept() { pthread_sigmask(SIG_SETMASK, &m_mask, nullptr); }
    SignalMaskKept(const SignalMaskKept&) = delete;
    SignalMaskKept& operator=(const SignalMaskKept&) = delete;

private:
    sigset_t m_mask{};
};
#else
struct SignalMaskKept {};
#endif

TEST(WatchCli, EveryIsSecondsWithAtMostThreeDecimals) {
    const SignalMaskKept mask;
    for (const char* every : {"0.05", "1.2345", "abc", "-1", "1.", ".5", "86401"}) {
        const CliResult r =
            RunCli({"--device", "127.0.0.2", "--dev-addr", "1", "watch", "--every", every});
        EXPECT_EQ(r.status, 64) << every;
        EXPECT_NE(r.err.find("--every"), std::string::npos) << r.err;
    }
}

#ifndef _WIN32
// Runs the tool on the test's own thread, which is the one that waits for the stop request:
// `meanwhile` runs beside it, then the request is sent to that thread alone.
CliResult RunUntilStopped(std::vector<std::string> args, const std::function<void()>& meanwhile) {
    const SignalMaskKept mask;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    // Blocked before the helper exists, so a request sent before the tool waits stays pending.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    const pthread_t tool = pthread_self();
    std::thread helper([&] {
        meanwhile();
        pthread_kill(tool, SIGTERM);
    });
    CliResult r = RunCli(std::move(args));
    helper.join();
    const timespec none{};
    while (sigtimedwait(&stop, nullptr, &none) > 0) {
    }
    return r;
}

TEST(WatchCli, PrintsALinePerEventUntilStopped) {
    KX_REQUIRE_PRIVATE_NETWORK();
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "plain");
        sim::DeviceHost host;
        sim::SimDevice& studio = host.AddDevice(test::SampleDevice(0x7F000002, "Studio"));
        sim::SimDevice& gone = host.AddDevice(test::SampleDevice(0x7F000003, "Gone"));
        gone.silent = true;
        ASSERT_TRUE(host.Start()) << host.Error();

        std::vector<std::string> args = {"--device",  "127.0.0.2",  "--device",
                                         "127.0.0.3", "--dev-addr", "1",
                                         "watch",     "--every",    "0.2"};
        if (json)
            args.push_back("--json");
        bool seen = false;
        const CliResult r = RunUntilStopped(args, [&] {
            seen = Eventually([&] { return ReadsReceived(studio) >= 1; });
            sim::DeviceConfig panel = studio.Config();
            panel.At(block::kOutputLayout) = 12;
            studio.SetConfig(panel);
            const int reads = ReadsReceived(studio);
            // The silent device's third read goes out once its second has gone unanswered.
            seen = seen && Eventually([&] {
                       return ReadsReceived(studio) >= reads + 2 && ReadsReceived(gone) >= 3;
                   });
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ(r.status, 0) << r.err;

        std::vector<std::string> events;
        for (const std::string& line : Lines(r.out)) {
            if (json) {
                const Json j = Json::parse(line);
                std::string event = j.at("device").get<std::string>() + " " +
                                    j.at("event").get<std::string>() + " " +
                                    j.at("name").get<std::string>();
                if (j.contains("changes"))
                    event += " " + j.at("source").get<std::string>() + " " + j.at("changes").dump();
                events.push_back(event);
            } else {
                const auto tab = line.find('\t');
                ASSERT_NE(tab, std::string::npos) << line;
                EXPECT_EQ(tab, 24u) << "an ISO 8601 time with milliseconds: " << line;
                events.push_back(line.substr(tab + 1));
            }
        }
        std::sort(events.begin(), events.end());
        const std::vector<std::string> expected =
            json ? std::vector<std::string>{"127.0.0.2 config Studio watch "
                                            R"([{"field":"output_layout","new":12,"old":0}])",
                                            "127.0.0.2 found ", "127.0.0.2 online Studio",
                                            "127.0.0.3 found ", "127.0.0.3 offline "}
                 : std::vector<std::string>{"127.0.0.2\t-\tconfig\twatch\toutput_layout 0 -> 12",
                                            "127.0.0.2\t-\tfound", "127.0.0.2\t-\tonline",
                                            "127.0.0.3\t-\tfound", "127.0.0.3\t-\toffline"};
        EXPECT_EQ(events, expected) << r.out;
    }
}
#endif

} // namespace
} // namespace kx
