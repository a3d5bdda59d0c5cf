// Watching a fleet: watch reads giving way in the engine's table, what an accepted write leaves
// on a device, the one shape of an event, and the watch itself against simulated multiviewers
// that fall silent, are changed behind our back or take our own writes, and next to other
// programs that need port 7000.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "link/applied_state.h"
#include "link/commands.h"
#include "link/config_layout.h"
#include "link/fleet_table.h"
#include "link/fleet_watch.h"
#include "link/read_all.h"
#include "link/session.h"
#include "platform/clock.h"
#include "sim/device_logic.h"
#include "sim/multiviewer.h"
#include "tests/core/hand_device.h"
#include "tests/core/watch_wait.h"
#include "tests/support/private_network.h"
#include "tests/support/sample_device.h"

namespace kx {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = WatchEvent::Kind;
using Priority = FleetJob::Priority;
using namespace std::chrono_literals;
using test::Eventually;
using test::ReadsReceived;

constexpr std::uint32_t Ip(int last) {
    return 0x7F000000u | static_cast<std::uint32_t>(last);
}

// Every job here targets this device: the loopback address of `last`, with the same 0xA3 and 1
// that ReadAllReply and Ack put in their frames.
FleetDevice Dev(int last) {
    return {Ip(last), 1, 0xA3};
}

// Takes the job by value, so the caller's job keeps its own priority; the give-way test uses it to
// put a read in flight at each priority.
FleetJob Marked(FleetJob job, Priority priority) {
    job.priority = priority;
    return job;
}

// The reply a simulated device holding `config` sends to a read-all; an empty `{}` config serves
// where only the reply's arrival matters.
Bytes ReadAllReply(const sim::DeviceConfig& config) {
    return sim::BuildReadAllReply({0xA3, 1}, config);
}

// An acknowledgement as a device sends it.
Bytes Ack(std::uint8_t command, std::uint8_t status) {
    return {0xA5, 0x6C, 0x15, 0x00, 0xA3, 0x01,    0x01,   0,    0,    0,   0,
            0,    0,    0,    0,    0,    command, status, 0x00, 0x00, 0xAE};
}

// What a device holding `config` reports in its read-all reply.
SessionState Held(const sim::DeviceConfig& config) {
    // Goes through the same decoder as a read, so the held state also carries the fields only the
    // device reports.
    const Bytes reply = ReadAllReply(config);
    SessionState state;
    DecodeReadAll(reply.data(), reply.size(), state);
    return state;
}

// Keeps the order of the changes, so tests compare field names in the order ConfigChanges gives
// them.
std::vector<std::string> FieldsOf(const std::vector<FieldChange>& changes) {
    std::vector<std::string> fields;
    for (const FieldChange& c : changes)
        fields.push_back(c.field);
    return fields;
}

// ---- the engine's table: a watch read gives way ----

TEST(WatchGiveWay, AWriteGoesBeforeTheWaitingReadAndEndsTheReadOfASilentDevice) {
    // Each case puts one read in flight at one priority; only the GiveWay read is ended when a
    // write arrives for the same device.
    struct Case {
        const char* in_flight;
        Priority priority;
        bool ended; // the read in flight ends when the write arrives
    };
    const Case cases[] = {{"the read of an answering device", Priority::Background, false},
                          {"the read of a silent device", Priority::GiveWay, true},
                          {"another program's read", Priority::Normal, false}};
    const platform::Endpoint device{Ip(2), 7000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in_flight);
        // The table is built with a predicate that answers false for any address.
        FleetTable table([](std::uint32_t) { return false; });
        // Queuing the read returns nothing, since nothing gives way to it.
        EXPECT_FALSE(table.Add(1, Marked(ReadAllJob(Dev(2)), c.priority)));
        // The read starts at time 0 and is the only exchange in flight for the device.
        ASSERT_EQ(table.StartFree(0).size(), 1u);
        // A second read queued as Background stands for the next round's read (ticket 2).
        EXPECT_FALSE(table.Add(2, Marked(ReadAllJob(Dev(2)), Priority::Background)));
        // Add returns the job that was ended only when the read in flight was GiveWay; that job
        // comes back with outcome NotSent.
        const auto gave_way = table.Add(3, ValueJob(Dev(2), CMD_SET_OUTPUT_LAYOUT, 5));
        ASSERT_EQ(gave_way.has_value(), c.ended);
        if (c.ended) {
            EXPECT_EQ(gave_way->ticket, 1u);
            EXPECT_EQ(gave_way->result.outcome, FleetOutcome::NotSent);
            EXPECT_EQ(gave_way->result.problem, "gave way to another request");
        } else {
            // At 10 nothing can start while the device's read is still in flight.
            EXPECT_TRUE(table.StartFree(10).empty()) << "the write waits behind one read";
            // The reply at 20 completes ticket 1 and frees the device.
            const auto read = table.Take(device, ReadAllReply({}), 20);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->ticket, 1u);
        }
        // The write goes next, before the next round's read.
        const auto out = table.StartFree(30);
        // At 30 the write (ticket 3) starts ahead of the Background read (ticket 2), though it was
        // added later.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].frame,
                  (Bytes{0xA5, 0x6C, 0x15, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,   0,
                         0,    0,    0,    0,    0,    0x94, 0x05, 0x64, 0x02, 0xAE}));
        // The reply to the read that gave way comes late: it answers nothing now.
        EXPECT_FALSE(table.Take(device, ReadAllReply({}), 40));
        // The acknowledgement carries the same command byte as the frame sent at 30, with status
        // 0, so ticket 3 ends Accepted.
        const auto write = table.Take(device, Ack(0x94, 0), 50);
        ASSERT_TRUE(write);
        EXPECT_EQ(write->ticket, 3u);
        EXPECT_EQ(write->result.outcome, FleetOutcome::Accepted);
        // Only now does ticket 2, the waiting read, start.
        EXPECT_EQ(table.StartFree(60).size(), 1u) << "then the waiting read";
    }
}

// ---- what an accepted write leaves, and what counts as a change ----

TEST(WatchChanges, AnAcceptedWriteLeavesWhatItsPayloadCarries) {
    sim::DeviceConfig device = sim::DeviceConfig::Sample("Studio");
    // Only the device reports these two; a set-all block carries zeros in their places.
    device.At(block::AudioAt(0) + block::kAudioCombination) = 3;
    device.At(block::AudioAt(1) + block::kAudioTransparency) = 2;
    const SessionState held = Held(device);
    // `other` differs from `held` in exactly two fields, the border flag and the fourth UMD text.
    SessionState other = held;
    other.m_all_kx7214_page_data.kx7214_border_enable = 1;
    other.m_umd_text[3] = u"Wide";

    struct Case {
        const char* what;
        FleetJob job;
        std::vector<std::string> fields;
    };
    // An empty field list means the write is accepted but the comparison sees nothing: lines past
    // the fourth, a set-all cut to one byte, a custom slot and the network settings.
    const Case cases[] = {
        {"one setting", ValueJob(Dev(2), CMD_SET_OUTPUT_LAYOUT, 12), {"output_layout"}},
        {"the output format, whose status text follows it",
         ValueJob(Dev(2), CMD_SET_OUTPUT_FORMAT, 3),
         {"output_format"}},
        {"one line's setting",
         LineValueJob(Dev(2), CMD_SET_UMD_TEXT_COLOR, 2, 4),
         {"umd_text_color"}},
        {"a line past the fourth", LineValueJob(Dev(2), CMD_SET_UMD_TEXT_COLOR, 7, 4), {}},
        {"a UMD text", UmdTextJob(Dev(2), 1, u"CAM 2"), {"umd_text"}},
        {"a UMD text for a line past the fourth", UmdTextJob(Dev(2), 9, u"CAM 2"), {}},
        {"the name", DeviceNameJob(Dev(2), u"Gallery"), {"device_name"}},
        {"a whole configuration", SetAllJob(Dev(2), other), {"border_enable", "umd_text"}},
        {"a whole configuration cut to one byte", ValueJob(Dev(2), CMD_SET_ALL, 7), {}},
        {"a custom slot", CustomSlotJob(Dev(2), 1), {}},
        {"the network settings", NetworkJob(Dev(2), {10, 0, 0, 9, 255, 0, 0, 0, 10, 0, 0, 1}), {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of `held`, so one case's changes never carry into the
        // next.
        SessionState after = held;
        NoteAccepted(after, c.job.command, c.job.payload);
        EXPECT_EQ(FieldsOf(ConfigChanges(held, after)), c.fields) << c.what;
    }

    SessionState after = held;
    // A UMD text is reported as one field holding all four lines, with only index 1 replaced; the
    // "Input N" texts come from the sample configuration.
    NoteAccepted(after, CMD_SET_UMD_TEXT, UmdTextJob(Dev(2), 1, u"CAM 2").payload);
    const auto changes = ConfigChanges(held, after);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].old_value.dump(), R"(["Input 1","Input 2","Input 3","Input 4"])");
    EXPECT_EQ(changes[0].new_value.dump(), R"(["Input 1","CAM 2","Input 3","Input 4"])");
}

TEST(WatchEvents, EveryEventHasOneJsonShape) {
    WatchEvent found;
    // A fixed UTC time with a millisecond part; it is printed in ISO 8601 with milliseconds and a
    // trailing Z.
    found.time = std::chrono::sys_days{std::chrono::year{2026} / 12 / 13} + 14h + 5min + 7s + 89ms;
    found.ip = Ip(2);
    found.list_text = "Studio_127.0.0.2";
    // A found event has no name yet, so "name" is an empty string, and it carries no "source" or
    // "changes" keys.
    EXPECT_EQ(EventJson(found).dump(),
              R"({"event":"found","device":"127.0.0.2","list_text":"Studio_127.0.0.2","name":"",)"
              R"("time":"2026-12-13T14:05:07.089Z"})");

    // Copies `found`, so only kind, name, source and changes differ; "source" and "changes" come
    // between "name" and "time".
    WatchEvent config = found;
    config.kind = Kind::Config;
    config.name = "Studio";
    config.source = ChangeSource::Tsl;
    // The old and new values are printed as JSON numbers under "old" and "new".
    config.changes = {{"output_layout", 0, 12}};
    EXPECT_EQ(EventJson(config).dump(),
              R"({"event":"config","device":"127.0.0.2","list_text":"Studio_127.0.0.2",)"
              R"("name":"Studio","source":"tsl","changes":[{"field":"output_layout","old":0,)"
              R"("new":12}],"time":"2026-12-13T14:05:07.089Z"})");
}

// ---- the watch against devices ----

class Recorder {
public:
    FleetWatch::OnEvent Sink() {
        // The sink can be called while the test reads events, so each push is taken under the
        // mutex; it captures `this`, so the Recorder must outlive the watch.
        return [this](const WatchEvent& e) {
            std::lock_guard lock(m_mutex);
            m_events.push_back(e);
        };
    }
    // Returns a copy made under the lock, so callers can look through it while events keep
    // arriving.
    std::vector<WatchEvent> Of(std::uint32_t ip) const {
        std::lock_guard lock(m_mutex);
        std::vector<WatchEvent> out;
        for (const WatchEvent& e : m_events)
            if (e.ip == ip)
                out.push_back(e);
        return out;
    }
    std::vector<Kind> KindsOf(std::uint32_t ip) const {
        std::vector<Kind> kinds;
        for (const WatchEvent& e : Of(ip))
            kinds.push_back(e.kind);
        return kinds;
    }
    // Recounts on each call; Reported polls this until the count is reached.
    int Count(std::uint32_t ip, Kind kind) const {
        const auto kinds = KindsOf(ip);
        return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<WatchEvent> m_events;
};

class Watching : public ::testing::Test {
protected:
    void SetUp() override { KX_REQUIRE_PRIVATE_NETWORK(); }

    sim::SimDevice& AddDevice(int last, const std::string& name) {
        sim::SimDevice& device = host.AddDevice(test::SampleDevice(Ip(last), name));
        watch.Add(Dev(last), name + "_127.0.0." + std::to_string(last), DeviceOrigin::Search);
        return device;
    }
    // The host is started before the watch, so the watch's first reads find the simulated devices.
    void StartAll() {
        ASSERT_TRUE(host.Start()) << host.Error();
        watch.Start(150ms);
    }
    // Polls until at least `times` events of `kind` are recorded for the device; a false result on
    // timeout lets ASSERT_TRUE fail.
    bool Reported(int last, Kind kind, int times = 1) {
        return Eventually([&] { return events.Count(Ip(last), kind) >= times; });
    }

    sim::DeviceHost host;
    FleetEngine engine;
    Recorder events;
    // Declared after engine and events, which it uses, so it is built after them and destroyed
    // before them.
    FleetWatch watch{engine, events.Sink()};
};

TEST_F(Watching, OfflineAfterTwoMissedReadsAndOnlineAgainAtTheFirstAnswer) {
    sim::SimDevice& studio = AddDevice(2, "Studio");
    StartAll();
    ASSERT_TRUE(Reported(2, Kind::Online));
    studio.silent = true;
    ASSERT_TRUE(Reported(2, Kind::Offline));
    // After Offline, `missed` keeps counting while the device stays silent.
    ASSERT_TRUE(Eventually([&] { return watch.Device(Ip(2))->missed >= 3; }))
        << "a third read goes unanswered too";
    EXPECT_FALSE(watch.Device(Ip(2))->online);
    studio.silent = false;
    // The count includes the first Online, so two are needed here.
    ASSERT_TRUE(Reported(2, Kind::Online, 2));
    // Only one Offline, though three or more reads went unanswered.
    EXPECT_EQ(events.KindsOf(Ip(2)),
              (std::vector<Kind>{Kind::Found, Kind::Online, Kind::Offline, Kind::Online}));

    const std::vector<WatchedDevice> table = watch.Devices();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_TRUE(table[0].online);
    EXPECT_TRUE(table[0].last_seen);
    // The first answer resets `missed` to zero.
    EXPECT_EQ(table[0].missed, 0);
    EXPECT_EQ(DeviceName(table[0]), "Studio");
    EXPECT_EQ(FirmwareOf(table[0]), "Ver 1.6.2.3");
    EXPECT_EQ(events.Of(Ip(2)).back().name, "Studio");
}

TEST_F(Watching, AChangeMadeOnTheDeviceIsReportedOnceWithOldAndNewValues) {
    sim::SimDevice& studio = AddDevice(2, "Studio");
    StartAll();
    ASSERT_TRUE(Reported(2, Kind::Online));
    // Changes the device's own configuration behind the watch's back.
    sim::DeviceConfig panel = studio.Config();
    panel.At(block::kOutputLayout) = 12;
    panel.SetUmdText(0, u"CAM 1");
    studio.SetConfig(panel);
    ASSERT_TRUE(Reported(2, Kind::Config));
    // Waits for two more reads after the Config event, to show the same change is not reported
    // again.
    const int reads = ReadsReceived(studio);
    ASSERT_TRUE(Eventually([&] { return ReadsReceived(studio) >= reads + 2; }));

    const auto all = events.Of(Ip(2));
    EXPECT_EQ(events.Count(Ip(2), Kind::Config), 1);
    const WatchEvent& change = all.back();
    // A change found only by reading is tagged Watch.
    EXPECT_EQ(change.source, ChangeSource::Watch);
    ASSERT_EQ(FieldsOf(change.changes), (std::vector<std::string>{"output_layout", "umd_text"}));
    EXPECT_EQ(change.changes[0].old_value, 0);
    EXPECT_EQ(change.changes[0].new_value, 12);
    EXPECT_EQ(change.changes[1].old_value.dump(), R"(["Input 1","Input 2","Input 3","Input 4"])");
    EXPECT_EQ(change.changes[1].new_value.dump(), R"(["CAM 1","Input 2","Input 3","Input 4"])");
}

TEST_F(Watching, OurOwnAcceptedWritesAreReportedOnceWithTheirSourceNeverAsAWatchChange) {
    sim::SimDevice& studio = AddDevice(2, "Studio");
    StartAll();
    ASSERT_TRUE(Reported(2, Kind::Online));
    // Starts from the configuration the watch keeps, so the set-all differs from it only in the
    // border colour.
    SessionState whole = *watch.Device(Ip(2))->config;
    whole.m_all_kx7214_page_data.kx7214_border_color = 6;

    struct Case {
        FleetJob job;
        ChangeSource source;
        std::string field; // empty: nothing the device holds changes
    };
    const Case cases[] = {
        {SetAllJob(Dev(2), whole), ChangeSource::Apply, "border_color"},
        {ValueJob(Dev(2), CMD_SET_OUTPUT_LAYOUT, 5), ChangeSource::Http, "output_layout"},
        {UmdTextJob(Dev(2), 2, u"Tally"), ChangeSource::Tsl, "umd_text"},
        {DeviceNameJob(Dev(2), u"Gallery"), ChangeSource::Apply, "device_name"},
        {CustomSlotJob(Dev(2), 1), ChangeSource::Http, ""},
    };
    std::vector<std::pair<ChangeSource, std::string>> expected;
    for (const Case& c : cases) {
        // Each write's result is awaited before the next one is submitted, so the writes reach the
        // device in order.
        EXPECT_EQ(watch.Submit(c.job, c.source).get().outcome, FleetOutcome::Accepted);
        if (!c.field.empty())
            expected.emplace_back(c.source, c.field);
    }
    // Two more reads of the device are compared with what is kept.
    const int reads = ReadsReceived(studio);
    ASSERT_TRUE(Eventually([&] { return ReadsReceived(studio) >= reads + 3; }));

    std::vector<std::pair<ChangeSource, std::string>> reported;
    for (const WatchEvent& e : events.Of(Ip(2)))
        if (e.kind == Kind::Config)
            for (const FieldChange& c : e.changes)
                reported.emplace_back(e.source, c.field);
    // Each field appears once, with its write's source and in submission order; the later reads
    // that find the written values add no Watch event.
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(DeviceName(*watch.Device(Ip(2))), "Gallery");
}

TEST_F(Watching, AWriteToASilentDeviceIsNotHeldUpByItsRead) {
    test::HandDevice silent(Ip(5));
    ASSERT_TRUE(silent.Bound());
    // Added straight to the watch with an empty list text, not through the host, so no simulated
    // device answers.
    watch.Add(Dev(5), "", DeviceOrigin::List);
    watch.Start(100ms);
    ASSERT_TRUE(Reported(5, Kind::Offline));
    // The reads that went unanswered, then the next one: in flight when the write comes.
    while (silent.Receive(0)) {
    }
    // Receive(0) above drains the reads already queued; this one waits for the next read, which is
    // in flight when the write is submitted.
    const auto read = silent.Receive();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->at(frame::kOffCommand), CMD_READ_ALL);
    // Time is taken from the in-flight read, so the check measures the write against that read's
    // deadline.
    const std::uint32_t read_sent = platform::TickCount();
    auto write = watch.Submit(ValueJob(Dev(5), CMD_SET_OUTPUT_LAYOUT, 7), ChangeSource::Http);
    const auto request = silent.Receive();
    ASSERT_TRUE(request);
    EXPECT_LT(platform::ElapsedSince(read_sent), DeadlineMs(ExchangeKind::ReadAll))
        << "the write left before the read's deadline";
    EXPECT_EQ(request->at(frame::kOffCommand), CMD_SET_OUTPUT_LAYOUT);
    // The read's reply comes after all, then the write's: only the second answers the write.
    silent.Send(ReadAllReply(sim::DeviceConfig::Sample("Late")));
    silent.Send(Ack(CMD_SET_OUTPUT_LAYOUT, 0));
    // The late read-all reply arrives first but does not settle the write; the acknowledgement
    // after it does.
    EXPECT_EQ(write.get().outcome, FleetOutcome::Accepted);
    EXPECT_TRUE(Reported(5, Kind::Online));
}

// Another program that needs port 7000 while the watch reads devices that do not answer: it
// waits for the round to end, never longer than about one read's deadline.
TEST_F(Watching, OtherProgramsGetThePortBetweenRounds) {
    AddDevice(2, "Studio");
    sim::SimDevice* gone = nullptr;
    for (int last = 3; last <= 6; ++last) {
        gone = &AddDevice(last, "Gone");
        gone->silent = true;
    }
    StartAll();
    ASSERT_TRUE(Reported(6, Kind::Offline));

    struct Taker {
        const char* program;
        std::function<bool()> succeeds;
    };
    // Three other users of port 7000, each started while the watch has reads in flight.
    const Taker takers[] = {
        {"the tool's fleet engine",
         [] {
             // A second engine, separate from the watch's; its write to the answering device must
             // end Accepted.
             FleetEngine other;
             return other.Submit(ValueJob(Dev(2), CMD_SET_OUTPUT_LAYOUT, 3)).get().outcome ==
                    FleetOutcome::Accepted;
         }},
        {"the panel's exchange",
         [] {
             HeadlessView view;
             CKX7214Session session(view);
             session.Publish();
             device_entry& studio = session.m_device_list[0];
             std::memcpy(studio.ip_text, "127.0.0.2", 9);
             studio.dev_type = 0xA3;
             studio.dev_addr = 1;
             session.m_device_index = 0;
             session.m_device_count = 1;
             return session.SendValue(CMD_SET_OUTPUT_LAYOUT, 4) == Outcome::Accepted;
         }},
        {"the panel's search",
         [] {
             HeadlessView view;
             CKX7214Session session(view);
             // The search wait is cut to 200 ms; only Studio answers, since the other four stay
             // silent, so one device is found.
             session.m_search_wait_ms = 200;
             session.ScanDevices();
             return session.m_device_count == 1;
         }},
    };
    // One read's deadline plus the table's grace, plus the search's 200 ms and another 500 ms.
    const std::uint32_t bound =
        DeadlineMs(ExchangeKind::ReadAll) + FleetTable::kGraceMs + 200 + 500;
    for (const Taker& t : takers) {
        // A round has just sent its reads: the watch holds the port now.
        const int reads = ReadsReceived(*gone);
        // Waits for a new read to reach a silent device: from then on the watch holds the port for
        // the round.
        ASSERT_TRUE(Eventually([&] { return ReadsReceived(*gone) > reads; }));
        const std::uint32_t t0 = platform::TickCount();
        EXPECT_TRUE(t.succeeds()) << t.program;
        // The elapsed time includes the taker's own exchange.
        EXPECT_LT(platform::ElapsedSince(t0), bound) << t.program;
    }
}

} // namespace
} // namespace kx
