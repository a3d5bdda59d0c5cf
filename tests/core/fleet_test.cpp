// The fleet engine against simulated multiviewers and against hand-driven sockets that answer
// out of order, twice, too long or not at all. Expected request bytes are written out here.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <thread>

#include "link/fleet_engine.h"
#include "link/fleet_table.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "sim/multiviewer.h"
#include "tests/core/hand_device.h"
#include "tests/core/log_capture.h"
#include "tests/support/private_network.h"
#include "tests/support/sample_device.h"

namespace kx {

// Declared in the namespace of FleetOutcome, so gtest finds it by argument lookup. Failure
// messages then print the outcome word instead of a raw number.
void PrintTo(FleetOutcome outcome, std::ostream* os) {
    *os << OutcomeWord(outcome);
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using test::HandDevice;

// 127.0.0.last, so every test address is on the loopback network.
constexpr std::uint32_t Ip(int last) {
    return 0x7F000000u | static_cast<std::uint32_t>(last);
}

// The device type is 0xA3, the type the simulated devices report in scan.
FleetDevice Dev(int last, std::uint8_t addr = 1) {
    return {Ip(last), addr, 0xA3};
}

// An acknowledgement as a device sends it (the panel reads bytes 16 and 17 only).
Bytes Ack(std::uint8_t command, std::uint8_t status) {
    return {0xA5, 0x6C, 0x15, 0x00, 0xA3, 0x01,    0x01,   0,    0,    0,   0,
            0,    0,    0,    0,    0,    command, status, 0x00, 0x00, 0xAE};
}

// Whether a socket of this (private) network holds port 7000 on every address. Only Linux
// shows a test its socket table; elsewhere the answer is `elsewhere`.
bool WildcardPort7000Open([[maybe_unused]] bool elsewhere) {
#ifdef __linux__
    std::ifstream udp("/proc/net/udp");
    std::string line;
    while (std::getline(udp, line))
        if (line.find(" 00000000:1B58 ") != std::string::npos)
            return true;
    // No such line means no socket holds the wildcard port 7000.
    return false;
#else
    return elsewhere;
#endif
}

// ---- requests and the table, without sockets ----

TEST(FleetJobs, RequestsCarryTheSessionsFramesToTheirDevice) {
    // Each call builds a fresh table whose own-address test always says no. It adds the job as
    // ticket 1 and starts it at time 0; the one frame sent is the request.
    auto frame = [](FleetJob job) {
        FleetTable table([](std::uint32_t) { return false; });
        table.Add(1, std::move(job));
        auto out = table.StartFree(0);
        EXPECT_EQ(out.size(), 1u);
        return out.at(0).frame;
    };
    EXPECT_EQ(frame(ReadAllJob(Dev(2))),
              (Bytes{0xA5, 0x6C, 0x14, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,
                     0,    0,    0,    0,    0,    0,    0x90, 0x5A, 0x02, 0xAE}));
    EXPECT_EQ(frame(ValueJob(Dev(2), 0x94, 5)),
              (Bytes{0xA5, 0x6C, 0x15, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,   0,
                     0,    0,    0,    0,    0,    0x94, 0x05, 0x64, 0x02, 0xAE}));
    EXPECT_EQ(frame(LineValueJob(Dev(2), 0x95, 2, 1)),
              (Bytes{0xA5, 0x6C, 0x16, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,    0,
                     0,    0,    0,    0,    0,    0x95, 0x02, 0x01, 0x64, 0x02, 0xAE}));
    EXPECT_EQ(frame(UmdTextJob(Dev(2), 0, u"AB")),
              (Bytes{0xA5, 0x6C, 0x19, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,    0,    0,   0,
                     0,    0,    0,    0x99, 0x00, 0x41, 0x00, 0x42, 0x00, 0xEB, 0x02, 0xAE}));
    EXPECT_EQ(frame(DeviceNameJob(Dev(2), u"AB")),
              (Bytes{0xA5, 0x6C, 0x17, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,    0,   0,
                     0,    0,    0,    0,    0x91, 0x41, 0x42, 0x00, 0xE1, 0x02, 0xAE}));
    EXPECT_EQ(frame(NetworkJob(Dev(2), {192, 168, 1, 10, 255, 255, 255, 0, 192, 168, 1, 1})),
              (Bytes{0xA5, 0x6C, 0x20, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,    0,
                     0,    0,    0,    0,    0,    0xA6, 0xC0, 0xA8, 0x01, 0x0A, 0xFF,
                     0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01, 0x56, 0x08, 0xAE}));
    EXPECT_EQ(frame(SearchJob(Ip(2))),
              (Bytes{0xA5, 0x6C, 0x14, 0x00, 0x81, 0xFF, 0x01, 0,    0,    0,
                     0,    0,    0,    0,    0,    0,    0xFF, 0xA5, 0x03, 0xAE}));
    // The empty text and the empty name: the line byte alone, the zero alone.
    EXPECT_EQ(frame(UmdTextJob(Dev(2), 3, u"")).size(), 21u);
    EXPECT_EQ(frame(DeviceNameJob(Dev(2), u"")).at(17), 0x00);

    // Seventeen characters: sixteen go, and a pair is never split.
    const Bytes long_text = frame(UmdTextJob(Dev(2), 1, u"0123456789abcdefg"));
    // 53 bytes: the 20 bytes around a payload, as in the 21-byte one-byte frames, plus the line
    // byte and sixteen UTF-16 units of 2 bytes.
    EXPECT_EQ(long_text.size(), 53u);
    // The sixteenth unit's low byte is 'f', so the seventeenth character, 'g', was dropped.
    EXPECT_EQ(long_text[17 + 1 + 30], 'f');
    // Fifteen units plus a surrogate pair would be seventeen units. The whole pair is dropped,
    // which leaves 20 + 1 + 30 = 51 bytes.
    EXPECT_EQ(frame(UmdTextJob(Dev(2), 1, u"012345678901234\U0001F600")).size(), 51u);

    // Defaults are loaded, then one audio position is changed, to show how the block carries it.
    SessionState defaults;
    defaults.LoadDefaults();
    defaults.m_all_kx7214_page_data.kx7214_audio_postion[3] = 1;
    // The address byte 7 given to Dev is checked at offset 5.
    const Bytes all = frame(SetAllJob(Dev(2, 7), defaults));
    ASSERT_EQ(all.size(), 255u);
    EXPECT_EQ(all[2], 0xFF);
    EXPECT_EQ(all[3], 0x00);
    EXPECT_EQ(all[5], 0x07);
    EXPECT_EQ(all[16], 0xA5);
    // The default name is read from offset 27 as a C string, which depends on a zero after it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&all[27])), "KX7214_NO.1");
    EXPECT_EQ(all[17 + 206], 2); // audio position 1 of input 3 travels as 2
}

TEST(FleetJobs, OneRequestInFlightPerDeviceAndEachItsOwnDeadline) {
    FleetTable table([](std::uint32_t) { return false; });
    table.Add(1, ValueJob(Dev(2), 0x94, 1));        // 1000 ms
    table.Add(2, ValueJob(Dev(2), 0x94, 2));        // waits for ticket 1
    table.Add(3, LineValueJob(Dev(3), 0x95, 0, 1)); // 500 ms
    // Ticket 1 takes device 2 and ticket 3 takes device 3. Ticket 2 stays queued behind ticket 1.
    auto out = table.StartFree(1000);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(table.InFlightCount(), 2u);
    EXPECT_TRUE(table.StartFree(1000).empty());
    // Ticket 3's deadline is 1000 + 500 = 1500. A reply at 1500 still counts, so the wake-up comes
    // at 1501, 501 ms after 1000.
    EXPECT_EQ(table.TimeToNextDeadline(1000), 501u);

    // A reply at exactly the deadline still counts; one millisecond later it is too late.
    EXPECT_TRUE(table.Expire(1500).empty());
    // Only ticket 3 expires at 1501. Its round trip is the full 501 ms.
    auto late = table.Expire(1501);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].ticket, 3u);
    EXPECT_EQ(late[0].result.outcome, FleetOutcome::NoAnswer);
    EXPECT_EQ(late[0].result.round_trip_ms, 501u);

    // The device's answer frees it; its second job goes out only then.
    auto done = table.Take({Ip(2), 7000}, Ack(0x94, 0), 1040);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->ticket, 1u);
    EXPECT_EQ(done->result.round_trip_ms, 40u);
    // With device 2 free, the queued ticket 2 starts; its value byte, 2, is at offset 17.
    out = table.StartFree(1041);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].frame[17], 2);

    // Dropping ends what waits, never what is in flight.
    table.Add(4, ValueJob(Dev(2), 0x94, 3));
    table.Add(5, ReadAllJob(Dev(4)));
    // Ticket 4 waits behind ticket 2. Ticket 5 was never started because no StartFree ran after
    // it. Both end as NotSent with the reason given.
    auto dropped = table.DropWaiting("stopped");
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0].result.outcome, FleetOutcome::NotSent);
    EXPECT_EQ(dropped[0].result.problem, "stopped");
    // Ticket 2 is untouched, so the table still has work until it is answered or expires.
    EXPECT_EQ(table.InFlightCount(), 1u);
    EXPECT_FALSE(table.HasWaiting());
    EXPECT_TRUE(table.HasWork());
}

TEST(FleetJobs, WhatCountsAsTheAnswer) {
    bool itself = false;
    // The flag decides whether an address counts as this machine's own, so the test can switch it
    // between exchanges.
    FleetTable table([&itself](std::uint32_t) { return itself; });
    table.Add(1, ValueJob(Dev(2), 0x94, 0));
    const Bytes request = table.StartFree(0).at(0).frame;

    // A reply must come from the device's own address, carry the request's command, and fit the
    // size of an acknowledgement; 129 bytes does not.
    EXPECT_FALSE(table.Take({Ip(3), 7000}, Ack(0x94, 0), 1)) << "another sender";
    EXPECT_FALSE(table.Take({Ip(2), 7000}, Ack(0x93, 0), 1)) << "another command";
    Bytes big = Ack(0x94, 0);
    big.resize(129, 0);
    EXPECT_FALSE(table.Take({Ip(2), 7000}, big, 1)) << "longer than an acknowledgement can be";
    itself = true;
    // With the address counted as our own and the port 7000, the request itself looped back and is
    // ignored.
    EXPECT_FALSE(table.Take({Ip(2), 7000}, request, 1)) << "our own request come back";
    // The same bytes from a device that really answered: status 0 of a value 0.
    auto done = table.Take({Ip(2), 7001}, request, 2);
    ASSERT_TRUE(done) << "our own request never leaves from another port";
    // With the flag off, the request's bytes from port 7000 are also taken as an accepted answer.
    table.Add(9, ValueJob(Dev(2), 0x94, 0));
    table.StartFree(2);
    itself = false;
    done = table.Take({Ip(2), 7000}, request, 2);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->result.outcome, FleetOutcome::Accepted);
    EXPECT_EQ(done->result.status, 0);
    // After an answer the ticket is gone, so a second acknowledgement matches nothing.
    EXPECT_FALSE(table.Take({Ip(2), 7000}, Ack(0x94, 0), 3)) << "nothing in flight any more";

    // Status 1 in the acknowledgement gives Refused and keeps the status.
    table.Add(2, ValueJob(Dev(2), 0x94, 1));
    table.StartFree(10);
    done = table.Take({Ip(2), 7000}, Ack(0x94, 1), 11);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->result.outcome, FleetOutcome::Refused);
    EXPECT_EQ(done->result.status, 1);
}

// A read-all reply of `length` bytes: control mode 9, firmware 12.34, output format `format`
// (reply byte 20), then zeros; nothing reads the checksum.
Bytes ReadAllReply(std::size_t length, std::uint8_t format) {
    Bytes r = {0xA5, 0x6C, 0x02, 0x01, 0xA3, 0x01, 0x01, 0,    0,    0,     0,
               0,    0,    0,    0,    0,    0x90, 0x09, 0x0C, 0x22, format};
    // Zeros pad the reply up to the requested length.
    r.resize(length, 0);
    return r;
}

TEST(FleetJobs, RepliesTooShortToHoldWhatIsReadAreNoise) {
    struct Case {
        std::size_t length;
        bool taken;
    };
    // 258 bytes is the whole frame; firmware may append fields up to the receive buffer's 1024.
    for (const Case c : {Case{21, false}, Case{257, false}, Case{258, true}, Case{300, true},
                         Case{1024, true}, Case{1025, false}}) {
        FleetTable table([](std::uint32_t) { return false; });
        table.Add(1, ReadAllJob(Dev(2)));
        table.StartFree(0);
        test::LogCapture log;
        // A read-all reply is taken only from 258 to 1024 bytes.
        const auto done = table.Take({Ip(2), 7000}, ReadAllReply(c.length, 5), 1);
        ASSERT_EQ(done.has_value(), c.taken) << c.length;
        if (c.taken) {
            ASSERT_TRUE(done->result.config);
            EXPECT_EQ(done->result.config->m_control_mode, 9);
            EXPECT_EQ(done->result.config->m_all_kx7214_page_data.kx7214_firmware_version[1], 34);
            EXPECT_EQ(done->result.config->m_all_kx7214_page_data.kx7214_output_format, 5);
        } else if (c.length < 1024) {
            EXPECT_EQ(log.lines, (std::vector<std::string>{"127.0.0.2 recv len is " +
                                                               std::to_string(c.length) + " \n",
                                                           "127.0.0.2 the reply is too short \n"}));
            EXPECT_EQ(table.InFlightCount(), 1u) << "still waiting for the whole reply";
        }
    }
    // An acknowledgement ends with its status byte, 17: without it, it would read as accepted.
    for (const std::size_t length : {17u, 18u}) {
        FleetTable table([](std::uint32_t) { return false; });
        table.Add(1, ValueJob(Dev(2), 0x94, 12));
        table.StartFree(0);
        // The acknowledgement ends at the status byte 0x05. With 18 bytes it is a refusal of value
        // 12; with 17 bytes the status byte is missing and the reply is not taken.
        Bytes ack = {0xA5, 0x6C, 0x15, 0x00, 0xA3, 0x01, 0x01, 0,    0,
                     0,    0,    0,    0,    0,    0,    0,    0x94, 0x05};
        ack.resize(length);
        const auto done = table.Take({Ip(2), 7000}, ack, 1);
        ASSERT_EQ(done.has_value(), length == 18u);
        // The check passes when no result was taken, or when the result is a refusal.
        EXPECT_TRUE(!done || done->result.outcome == FleetOutcome::Refused);
    }
}

TEST(FleetJobs, ALateReplyIsDroppedAndTheDevicesNextRequestWaitsOutTheGrace) {
    FleetTable table([](std::uint32_t) { return false; });
    table.Add(1, UmdTextJob(Dev(2), 0, u"CAM 1")); // 500 ms
    table.Add(2, UmdTextJob(Dev(2), 1, u"CAM 2"));
    table.Add(3, UmdTextJob(Dev(3), 0, u"GFX"));
    ASSERT_EQ(table.StartFree(0).size(), 2u);
    EXPECT_EQ(table.Take({Ip(3), 7000}, Ack(0x99, 0), 10)->ticket, 3u);
    ASSERT_EQ(table.Expire(501).size(), 1u);

    // Line 1 is held for 150 ms, and the engine is woken for its end.
    EXPECT_TRUE(table.StartFree(501).empty());
    EXPECT_TRUE(table.HasWork());
    // The hold lasts 150 ms from 501, until 651. At 600, 51 ms remain.
    EXPECT_EQ(table.TimeToNextDeadline(501), 150u);
    EXPECT_EQ(table.TimeToNextDeadline(600), 51u);
    {
        test::LogCapture log;
        EXPECT_FALSE(table.Take({Ip(2), 7000}, Ack(0x99, 0), 650)) << "line 0's late answer";
        EXPECT_EQ(log.lines, (std::vector<std::string>{"127.0.0.2 late reply dropped \n"}));
    }
    EXPECT_TRUE(table.Expire(650).empty());
    EXPECT_TRUE(table.StartFree(650).empty());
    table.Expire(651);
    const auto out = table.StartFree(651);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].frame[17], 1) << "line 1 goes once the grace is over";
    const auto done = table.Take({Ip(2), 7000}, Ack(0x99, 0), 660);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->ticket, 2u);
    EXPECT_EQ(done->result.round_trip_ms, 9u);

    // A grace with nothing held needs no wake-up and no socket; a job added in it waits too.
    table.Add(4, ReadAllJob(Dev(4)));
    // The read-all started at 1000 has a 1000 ms deadline and expires at 2001, which opens a hold
    // with nothing queued.
    table.StartFree(1000);
    ASSERT_EQ(table.Expire(2001).size(), 1u);
    EXPECT_FALSE(table.HasWork());
    // With nothing held and nothing in flight, there is no deadline to wake for.
    EXPECT_FALSE(table.TimeToNextDeadline(2001));
    table.Add(5, ReadAllJob(Dev(4)));
    EXPECT_TRUE(table.StartFree(2100).empty());
    // The job added at 2100 waits until the hold ends at 2151.
    EXPECT_EQ(table.TimeToNextDeadline(2100), 51u);
    table.Expire(2151);
    EXPECT_EQ(table.StartFree(2151).size(), 1u);
    test::LogCapture log;
    // The read-all started at 2151 expires at 3152. 3302 is exactly 150 ms later, so the hold is
    // over.
    table.Expire(3152);
    EXPECT_FALSE(table.Take({Ip(4), 7000}, ReadAllReply(258, 0), 3302));
    EXPECT_FALSE(table.Take({Ip(2), 7000}, Ack(0x99, 0), 3302));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"127.0.0.4 wait time over \n"}))
        << "past the grace a datagram from a device with nothing in flight is simply no answer";
}

TEST(FleetJobs, DiagnosticLinesNameTheirDevice) {
    FleetTable table([](std::uint32_t) { return false; });
    table.Add(1, ValueJob(Dev(2), 0x94, 1));
    table.Add(2, NetworkJob(Dev(3), {10, 0, 0, 2, 255, 0, 0, 0, 10, 0, 0, 1}));
    table.StartFree(0);
    test::LogCapture log;
    // The wrong command keeps ticket 1 in flight, so the refusal on the next line still matches
    // it.
    table.Take({Ip(2), 7000}, Ack(0x93, 0), 1);
    table.Take({Ip(2), 7000}, Ack(0x94, 1), 1);
    table.Take({Ip(3), 7000}, Ack(0xA6, 0), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "127.0.0.2 the cmd is not right \n", "127.0.0.2 send error \n",
                             "127.0.0.3 set ip success \n", "127.0.0.3 send ok \n"}));
}

// ---- the engine on the network ----

class FleetEngineTest : public ::testing::Test {
protected:
    void SetUp() override { KX_REQUIRE_PRIVATE_NETWORK(); }

    // Builds a sample device at 127.0.0.last with the given name and address byte. It must be
    // added before StartHost.
    sim::SimDevice& AddDevice(int last, const std::string& name, std::uint8_t addr = 1) {
        return host.AddDevice(test::SampleDevice(Ip(last), name, addr));
    }
    void StartHost() { ASSERT_TRUE(host.Start()) << host.Error(); }

    sim::DeviceHost host;
};

TEST_F(FleetEngineTest, ManyDevicesAnsweredAcceptedRefusedAndSilent) {
    constexpr int kDevices = 24;
    // Address bytes 0 to 23 differ per device, so each request must carry its own.
    for (int i = 0; i < kDevices; ++i)
        AddDevice(2 + i, "Dev" + std::to_string(i), static_cast<std::uint8_t>(i));
    auto devices = host.Devices();
    // Device 1 refuses with status 3, and device 2 never answers.
    devices[1]->status = 3;
    devices[2]->silent = true;
    StartHost();

    FleetEngine engine;
    std::vector<FleetJob> jobs;
    for (int i = 0; i < kDevices; ++i)
        jobs.push_back(ValueJob(Dev(2 + i, static_cast<std::uint8_t>(i)), 0x94, 0));
    const std::uint32_t t0 = platform::TickCount();
    const auto results = engine.RunBatch(jobs);
    // The wall time covers the whole batch.
    const std::uint32_t wall = platform::ElapsedSince(t0);

    ASSERT_EQ(results.size(), jobs.size());
    EXPECT_EQ(results[0].outcome, FleetOutcome::Accepted);
    EXPECT_EQ(results[1].outcome, FleetOutcome::Refused);
    EXPECT_EQ(results[1].status, 3);
    EXPECT_EQ(results[2].outcome, FleetOutcome::NoAnswer);
    // A value job waits 1000 ms for its answer.
    EXPECT_GE(results[2].round_trip_ms, 1000u);
    for (int i = 3; i < kDevices; ++i) {
        EXPECT_EQ(results[static_cast<std::size_t>(i)].outcome, FleetOutcome::Accepted) << i;
        // Value 0 was sent under 0x94, and each device's output layout reads 0.
        EXPECT_EQ(devices[static_cast<std::size_t>(i)]->Config().At(block::kOutputLayout), 0);
        // Each request carried its own device's address byte.
        EXPECT_EQ(devices[static_cast<std::size_t>(i)]->ReceivedRequests().at(0)[5], i);
    }
    // Side by side: the silent device's deadline, not the sum of all.
    EXPECT_LT(wall, 1900u);
    // Passing false means the check counts as passed outside Linux.
    EXPECT_FALSE(WildcardPort7000Open(false))
        << "the socket is closed once the last result is handed over";
}

TEST_F(FleetEngineTest, ReadAllDecodesEachDevicesOwnConfiguration) {
    AddDevice(2, "Alpha");
    // The configuration is built in a lambda that is called immediately, and installed before the
    // host starts.
    AddDevice(3, "Beta", 7).SetConfig([] {
        auto c = sim::DeviceConfig::Sample("Beta");
        c.firmware = {12, 34};
        c.At(block::kOutputLayout) = 15;
        return c;
    }());
    StartHost();
    FleetEngine engine;
    const auto r = engine.RunBatch({ReadAllJob(Dev(2)), ReadAllJob(Dev(3, 7))});
    ASSERT_TRUE(r[0].config && r[1].config);
    EXPECT_EQ(r[0].config->m_device_name, u"Alpha");
    EXPECT_EQ(r[1].config->m_device_name, u"Beta");
    EXPECT_EQ(r[1].config->m_all_kx7214_page_data.kx7214_output_layout, 15);
    EXPECT_EQ(r[1].config->m_all_kx7214_page_data.kx7214_firmware_version[1], 34);
}

// Device i waits 300 - 50·i ms before replying and answers with status i. The replies therefore
// arrive in reverse order of the requests.
TEST_F(FleetEngineTest, RepliesInAnotherOrderThanTheRequests) {
    // The first device asked answers last.
    for (int i = 0; i < 6; ++i) {
        auto& d = AddDevice(2 + i, "D" + std::to_string(i));
        d.reply_delay_ms = static_cast<std::uint32_t>(300 - 50 * i);
        d.status = static_cast<std::uint8_t>(i);
    }
    StartHost();
    FleetEngine engine;
    std::vector<FleetJob> jobs;
    for (int i = 0; i < 6; ++i)
        jobs.push_back(ValueJob(Dev(2 + i), 0x92, 1));
    const auto r = engine.RunBatch(jobs);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r[static_cast<std::size_t>(i)].status, i) << "each reply went to its own device";
        // Each round trip must be at least the device's delay, allowing one millisecond less.
        EXPECT_GE(r[static_cast<std::size_t>(i)].round_trip_ms,
                  static_cast<std::uint32_t>(299 - 50 * i));
    }
}

TEST_F(FleetEngineTest, WrongCommandBytesAreSkippedAndSearchFindsTheAddressByte) {
    auto& a = AddDevice(2, "KX7214-Studio", 0x07);
    // With wrong_command_first set to 2, the search must still complete and find address byte
    // 0x07.
    a.wrong_command_first = 2;
    AddDevice(3, "Edit");
    StartHost();
    FleetEngine engine;
    const auto r =
        engine.RunBatch({SearchJob(Ip(2)), SearchJob(Ip(3)), ValueJob(Dev(2, 7), 0xA4, 1)});
    ASSERT_TRUE(r[0].found && r[1].found);
    EXPECT_EQ(r[0].found->dev_addr, 0x07);
    EXPECT_EQ(r[0].found->dev_type, 0xA3);
    // The device whose name starts with KX7214 is listed as "TRQ-9_" plus its address; the other
    // keeps its own name.
    EXPECT_EQ(r[0].found->list_text, u"TRQ-9_127.0.0.2");
    EXPECT_EQ(r[1].found->list_text, u"Edit_127.0.0.3");
    EXPECT_EQ(r[2].outcome, FleetOutcome::Accepted);
    // Only the addressed devices heard the search.
    EXPECT_EQ(host.Devices()[1]->Frames().size(), 2u);
}

TEST_F(FleetEngineTest, ALateAcknowledgementIsNotTakenForTheNextLines) {
    auto& d = AddDevice(2, "Studio");
    // Line 0's acknowledgement, a refusal, comes 20 ms after its 500 ms deadline.
    d.reply_delay_ms = 520;
    d.status = 5;
    StartHost();
    test::LogCapture log;
    FleetEngine engine;
    std::promise<FleetResult> line0;
    engine.Submit(UmdTextJob(Dev(2), 0, u"CAM 1"), [&d, &line0](FleetResult r) {
        // From here on the device answers at once and accepts.
        d.reply_delay_ms = 0;
        d.status = 0;
        line0.set_value(std::move(r));
    });
    // Submit without a callback returns a future for the result.
    auto line1 = engine.Submit(UmdTextJob(Dev(2), 1, u"CAM 2"));

    EXPECT_EQ(line0.get_future().get().outcome, FleetOutcome::NoAnswer);
    const FleetResult r1 = line1.get();
    EXPECT_EQ(r1.outcome, FleetOutcome::Accepted);
    EXPECT_EQ(r1.status, 0) << "line 1 has its own answer, not line 0's refusal";
    EXPECT_TRUE(log.Has("127.0.0.2 late reply dropped \n"));
    // The device heard line 1 only after its late answer to line 0 had left.
    std::vector<std::array<int, 3>> seen; // sent, line or status, as the device saw them
    for (const sim::FrameRecord& f : d.Frames())
        seen.push_back({f.sent, f.bytes.at(16), f.bytes.at(17)});
    EXPECT_EQ(seen, (std::vector<std::array<int, 3>>{
                        {0, 0x99, 0}, {1, 0x99, 5}, {0, 0x99, 1}, {1, 0x99, 0}}));
}

TEST_F(FleetEngineTest, OneRequestAtATimeToADeviceAndStrayDatagramsAnswerNothing) {
    HandDevice dev(Ip(2)), stray(Ip(9));
    ASSERT_TRUE(dev.Bound() && stray.Bound());
    FleetEngine engine;
    auto first = engine.Submit(ValueJob(Dev(2), 0x94, 4));
    auto second = engine.Submit(LineValueJob(Dev(2), 0x95, 1, 1));
    auto rq = dev.Receive();
    ASSERT_TRUE(rq);
    EXPECT_EQ(rq->at(16), 0x94);
    // The second job to the same device is held while the first is in flight.
    EXPECT_FALSE(dev.Receive(200)) << "the second request waits for the first's reply";

    // Another address answering the request is ignored, so is a datagram from no device.
    stray.SendTo(Ack(0x94, 0), {Ip(1), 7000});
    // A 2000-byte datagram carries the right command at offset 16, but it is far longer than an
    // acknowledgement.
    Bytes huge(2000, 0);
    huge[16] = 0x94;
    dev.Send(huge);
    // After both datagrams the first job is still waiting.
    EXPECT_EQ(first.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    // Answered twice: the first counts, the second finds no request of its command.
    dev.Send(Ack(0x94, 2));
    dev.Send(Ack(0x94, 0));
    const FleetResult r1 = first.get();
    EXPECT_EQ(r1.outcome, FleetOutcome::Refused);
    EXPECT_EQ(r1.status, 2);
    // Only after the first answer does the second request go out.
    rq = dev.Receive();
    ASSERT_TRUE(rq);
    EXPECT_EQ(rq->at(16), 0x95);
    dev.Send(Ack(0x95, 0));
    EXPECT_EQ(second.get().outcome, FleetOutcome::Accepted);
}

TEST_F(FleetEngineTest, OwnRequestComingBackIsNoAnswer) {
    // Nothing listens at these addresses: the request lands on our own port 7000.
    FleetEngine engine;
    const auto r = engine.RunBatch({ValueJob(Dev(1), 0x94, 0), LineValueJob(Dev(5), 0x95, 0, 0)});
    // Both jobs end as NoAnswer, each after its own deadline.
    EXPECT_EQ(r[0].outcome, FleetOutcome::NoAnswer);
    EXPECT_EQ(r[1].outcome, FleetOutcome::NoAnswer);
}

TEST_F(FleetEngineTest, WhatTheSystemWillNotSendEndsAtOnceAsNotSent) {
    // The engine's socket may not broadcast, so the system refuses this address.
    FleetEngine engine;
    const std::uint32_t t0 = platform::TickCount();
    // 0xFFFFFFFF is the broadcast address. The send fails at once, with the reason given as the
    // problem.
    const auto r = engine.RunBatch({ValueJob({0xFFFFFFFF, 1}, 0x94, 1), ValueJob(Dev(5), 0x94, 1)});
    EXPECT_EQ(r[0].outcome, FleetOutcome::NotSent);
    EXPECT_EQ(r[0].problem, "the system would not send to that address");
    EXPECT_EQ(r[1].outcome, FleetOutcome::NoAnswer) << "the other device is waited for as usual";
    // The failed send does not delay the batch; only the other device's deadline does.
    EXPECT_LT(platform::ElapsedSince(t0), 1900u);
}

TEST_F(FleetEngineTest, CallersOnManyThreadsAndChainedJobs) {
    for (int i = 0; i < 4; ++i)
        AddDevice(2 + i, "T" + std::to_string(i));
    StartHost();
    FleetEngine engine;
    std::atomic<int> accepted{0};
    std::vector<std::thread> callers;
    // Eight threads each submit ten jobs. Two threads share each of four devices, so per-device
    // queuing must serve concurrent callers; all 80 are accepted.
    for (int t = 0; t < 8; ++t)
        callers.emplace_back([&engine, &accepted, t] {
            for (int k = 0; k < 10; ++k) {
                const auto job =
                    LineValueJob(Dev(2 + t % 4), 0x97, static_cast<std::uint8_t>(k % 4),
                                 static_cast<std::uint8_t>(t));
                if (engine.Submit(job).get().outcome == FleetOutcome::Accepted)
                    ++accepted;
            }
        });
    for (auto& c : callers)
        c.join();
    EXPECT_EQ(accepted, 80);

    // A result's callback submits the next job of its device.
    std::promise<FleetResult> last;
    // A callback may submit to the same engine. Here the read result's configuration is changed
    // and sent back as a set-all.
    engine.Submit(ReadAllJob(Dev(3)), [&engine, &last](FleetResult read) {
        read.config->m_all_kx7214_page_data.kx7214_output_layout = 9;
        engine.Submit(SetAllJob(Dev(3), *read.config),
                      [&last](FleetResult r) { last.set_value(std::move(r)); });
    });
    EXPECT_EQ(last.get_future().get().outcome, FleetOutcome::Accepted);
    EXPECT_EQ(host.Devices()[1]->Config().At(block::kOutputLayout), 9);
}

TEST_F(FleetEngineTest, PortHeldByAnotherProgramIsSaidPlainly) {
    FleetEngine engine;
    std::vector<FleetResult> r;
    {
        // While the holder keeps port 7000, every job in the batch ends NotSent with the same
        // plain reason.
        test::Port7000Holder holder;
        ASSERT_TRUE(holder.Held());
        r = engine.RunBatch({ValueJob(Dev(2), 0x94, 1), ReadAllJob(Dev(3))});
    }
    for (const auto& res : r) {
        EXPECT_EQ(res.outcome, FleetOutcome::NotSent);
        EXPECT_EQ(res.problem, "port 7000 is in use by another program");
    }
    // Free again: the next job goes out.
    HandDevice dev(Ip(2));
    auto next = engine.Submit(ValueJob(Dev(2), 0x94, 1));
    ASSERT_TRUE(dev.Receive());
    dev.Send(Ack(0x94, 0));
    EXPECT_EQ(next.get().outcome, FleetOutcome::Accepted);
}

// The engine is destroyed inside the block. It waits for the job in flight to reach its deadline
// and ends the queued job as NotSent.
TEST_F(FleetEngineTest, StoppingEndsWaitingJobsAndWaitsForTheOneInFlight) {
    HandDevice dev(Ip(2));
    std::future<FleetResult> in_flight, waiting;
    {
        FleetEngine engine;
        in_flight = engine.Submit(LineValueJob(Dev(2), 0x95, 0, 1));
        waiting = engine.Submit(LineValueJob(Dev(2), 0x95, 1, 1));
        ASSERT_TRUE(dev.Receive());
        // Passing true means the check counts as passed outside Linux.
        EXPECT_TRUE(WildcardPort7000Open(true));
    }
    EXPECT_EQ(in_flight.get().outcome, FleetOutcome::NoAnswer);
    const FleetResult w = waiting.get();
    EXPECT_EQ(w.outcome, FleetOutcome::NotSent);
    EXPECT_FALSE(w.problem.empty());
    // The queued request never reached the device, and the port is released after the engine is
    // gone.
    EXPECT_FALSE(dev.Receive(100));
    EXPECT_FALSE(WildcardPort7000Open(false));
}

} // namespace
} // namespace kx
