// Port 7000 on every address belongs to one of our programs at a time: each holder also holds a
// lock named after the port, which the simulator (bound to its devices' own addresses) never
// takes. The programs here share one process, as they share one host in use.
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "link/fleet_engine.h"
#include "link/session.h"
#include "sim/device_logic.h"
#include "sim/multiviewer.h"
#include "tests/core/hand_device.h"
#include "tests/core/log_capture.h"
#include "tests/support/private_network.h"
#include "tests/support/sample_device.h"

namespace kx {
namespace {

constexpr std::uint32_t kStudio = 0x7F000002;
// Where the first holder waits for an answer that comes when the test lets it go.
constexpr std::uint32_t kQuiet = 0x7F000009;
const std::string kInUse = "port 7000 is in use by another program";

// One of our programs' ways of taking the port, and whether it then said the port is in use.
struct Taker {
    const char* program;
    std::function<bool()> told_in_use;
};

std::vector<Taker> Takers() {
    return {
        {"the fleet engine",
         [] {
             FleetEngine engine;
             const FleetResult r = engine.Submit(SearchJob(kQuiet, 50)).get();
             return r.outcome == FleetOutcome::NotSent && r.problem == kInUse;
         }},
        {"a session's search",
         [] {
             test::LogCapture log;
             HeadlessView view;
             CKX7214Session session(view);
             session.m_search_wait_ms = 50;
             session.ScanDevices();
             return log.Has("bind  socket fail \n") && view.alerts.size() == 1 &&
                    view.alerts[0].text == "Create socket err";
         }},
    };
}

TEST(PortShared, ASecondOfOurProgramsIsToldThePortIsInUseWhileDevicesAnswerTheFirst) {
    KX_REQUIRE_PRIVATE_NETWORK();
    test::HandDevice quiet(kQuiet);
    ASSERT_TRUE(quiet.Bound());
    const auto quiet_answer = sim::BuildSearchReply({0xA3, 1}, sim::NameText("Quiet"));

    {
        FleetEngine first;
        auto held = first.Submit(SearchJob(kQuiet, 15000));
        ASSERT_TRUE(quiet.Receive()) << "the request left, so the port is bound";
        // A simulated device starts next to the holder and answers it.
        sim::DeviceHost host;
        host.AddDevice(test::SampleDevice(kStudio, "Studio"));
        ASSERT_TRUE(host.Start()) << host.Error();
        for (const Taker& t : Takers())
            EXPECT_TRUE(t.told_in_use()) << t.program << ", while the fleet engine holds it";
        EXPECT_EQ(first.Submit(ValueJob({kStudio, 1}, 0x94, 1)).get().outcome,
                  FleetOutcome::Accepted);
        quiet.Send(quiet_answer);
        EXPECT_EQ(held.get().outcome, FleetOutcome::Accepted);
    }
    {
        HeadlessView view;
        CKX7214Session first(view);
        first.m_search_wait_ms = 15000;
        auto held = std::async(std::launch::async, [&first] { return first.FindDeviceAt(kQuiet); });
        ASSERT_TRUE(quiet.Receive()) << "the search left, so the port is bound";
        for (const Taker& t : Takers())
            EXPECT_TRUE(t.told_in_use()) << t.program << ", while a session searches";
        quiet.Send(quiet_answer);
        EXPECT_EQ(held.get(), FindOutcome::Listed);
    }
    // Both have let go: each takes the port in turn.
    for (const Taker& t : Takers())
        EXPECT_FALSE(t.told_in_use()) << t.program << ", with the port free";
}

} // namespace
} // namespace kx
