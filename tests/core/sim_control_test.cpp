// The simulator's run-time commands: which devices a target selects, what a setting change does
// to the configuration the device then reports, and the answer to every malformed command.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/commands.h"
#include "link/config_layout.h"
#include "link/frame.h"
#include "platform/socket.h"
#include "sim/control.h"
#include "sim/multiviewer.h"
#include "tests/support/private_network.h"
#include "tests/support/sample_device.h"

namespace kx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds 127.0.0.last as a host-order address, e.g. Dev(5) = 0x7F000005.
std::uint32_t Dev(int last) {
    return 0x7F000000u | static_cast<std::uint32_t>(last);
}

// Drives sim::RunControlCommand against eight devices; only the last test starts the host and
// talks to the devices over sockets.
class SimControl : public ::testing::Test {
protected:
    // Devices at 127.0.0.2 .. 127.0.0.9.
    SimControl() {
        // Devices are added in octet order, which At and SilentOnes rely on.
        for (int last = 2; last <= 9; ++last)
            host.AddDevice(test::SampleDevice(Dev(last), "Unit" + std::to_string(last), 1));
    }
    std::string Run(const std::string& line) { return sim::RunControlCommand(host, line); }
    sim::SimDevice& At(int last) { return *host.Devices()[static_cast<std::size_t>(last - 2)]; }
    // Lists the last octet of each silent device in host order, each followed by a space, so ""
    // means none.
    std::string SilentOnes() {
        std::string out;
        for (sim::SimDevice* d : host.Devices())
            if (d->silent)
                out += std::to_string(d->Ip() & 0xFF) + ' ';
        return out;
    }

    sim::DeviceHost host;
};

// The cases run in order on shared state, so each expected silent list builds on the one before
// it.
TEST_F(SimControl, TargetsSelectAddressesRangesAndAllEachOnce) {
    struct Case {
        std::string line, answer, silent;
    };
    // In the second case, .6 is named twice but counted once: three devices, not four. The last
    // cases show that a trailing CR, tabs and extra spaces are accepted.
    const std::vector<Case> cases = {
        {"silence 127.0.0.3", "ok 1 silenced", "3 "},
        {"silence 127.0.0.5-127.0.0.7 127.0.0.6", "ok 3 silenced", "3 5 6 7 "},
        {"wake 127.0.0.6-127.0.0.6", "ok 1 awake", "3 5 7 "},
        // A range may reach past the devices; only the devices inside it count.
        {"silence 127.0.0.8-127.0.0.200", "ok 2 silenced", "3 5 7 8 9 "},
        {"wake all", "ok 8 awake", ""},
        {"silence all\r", "ok 8 silenced", "2 3 4 5 6 7 8 9 "},
        {"  wake\t127.0.0.2  127.0.0.4 ", "ok 2 awake", "3 5 6 7 8 9 "},
    };
    // The answer string and the resulting state are checked separately, so a correct count with
    // the wrong devices still fails.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.answer) << c.line;
        EXPECT_EQ(SilentOnes(), c.silent) << c.line;
    }
}

TEST_F(SimControl, FrontPanelChangesLandInTheConfiguration) {
    EXPECT_EQ(Run("set 127.0.0.5 output_layout 12"), "ok");
    EXPECT_EQ(Run("set 127.0.0.5 border_enable 1"), "ok");
    // Per-input settings by the names scripts read, and the record's older spelling.
    EXPECT_EQ(Run("set 127.0.0.5 umd_position 2 1"), "ok");
    // The record's older spelling input_postion is accepted as a name alongside input_position.
    EXPECT_EQ(Run("set 127.0.0.5 input_postion 3 2"), "ok");
    EXPECT_EQ(Run("set 127.0.0.5 audio_in_ch 1 7"), "ok");
    // Everything after the line number, including the inner and trailing spaces, becomes the text.
    EXPECT_EQ(Run("umd 127.0.0.5 0 CAM 1 "), "ok");
    EXPECT_EQ(Run("umd 127.0.0.5 3 Kamera \xC3\xA9 \xE4\xB8\xAD"), "ok");
    // A umd command with no text clears the line to empty.
    EXPECT_EQ(Run("umd 127.0.0.5 1"), "ok");
    EXPECT_EQ(Run("name 127.0.0.5 Studio B"), "ok");

    const sim::DeviceConfig c = At(5).Config();
    EXPECT_EQ(c.At(block::kOutputLayout), 12);
    EXPECT_EQ(c.At(block::kBorderEnable), 1);
    EXPECT_EQ(c.At(block::UmdAt(2) + block::kUmdPosition), 1);
    EXPECT_EQ(c.At(block::InputAt(3) + block::kInputPosition), 2);
    EXPECT_EQ(c.At(block::AudioAt(1) + block::kAudioChannel), 7);
    EXPECT_EQ(c.UmdText(0), u"CAM 1 ");
    EXPECT_EQ(c.UmdText(3), u"Kamera \u00E9 \u4E2D");
    EXPECT_EQ(c.UmdText(1), u"");
    EXPECT_EQ(c.Name(), "Studio B");
    // Nothing else changed, here or on another device.
    EXPECT_EQ(c.At(block::UmdAt(1) + block::kUmdPosition), 0);
    // Compares the whole block of device 4 with a freshly built sample, so a change that leaked to
    // a neighbour shows.
    EXPECT_EQ(At(4).Config().block, test::SampleDevice(Dev(4), "Unit4", 1).config.block);
}

// Every case must leave device 5's block and every device's silence unchanged, whatever the error.
TEST_F(SimControl, MalformedCommandsChangeNothingAndSayWhy) {
    // Snapshot taken before any case, so the final check covers all of them together.
    const sim::DeviceConfig before = At(5).Config();
    struct Case {
        std::string line, answer;
    };
    const std::vector<Case> cases = {
        {"", "error: unknown command \"\" (silence, wake, set, umd, name)"},
        {"reboot 127.0.0.5", "error: unknown command \"reboot\" (silence, wake, set, umd, name)"},
        {"silence", "error: missing address, FIRST-LAST range or all"},
        {"silence 127.0.0.300", "error: not an IPv4 address: 127.0.0.300"},
        {"silence 127.0.0.9-127.0.0.2", "error: range ends before it starts: 127.0.0.9-127.0.0.2"},
        {"silence 127.0.0.50", "error: no device there"},
        {"wake 127.0.0.2 junk", "error: not an IPv4 address: junk"},
        {"set 127.0.0.50 output_layout 1", "error: no device at 127.0.0.50"},
        {"set 127.0.0.5", "error: missing setting"},
        {"set 127.0.0.5 volume 3", "error: no setting named volume"},
        {"set 127.0.0.5 output_layout", "error: missing value"},
        {"set 127.0.0.5 output_layout 16", "error: output_layout takes 0..15: 16"},
        {"set 127.0.0.5 output_layout -1", "error: output_layout takes 0..15: -1"},
        {"set 127.0.0.5 output_layout 0x3", "error: output_layout takes 0..15: 0x3"},
        {"set 127.0.0.5 output_layout 99999999999",
         "error: output_layout takes 0..15: 99999999999"},
        {"set 127.0.0.5 output_layout 3 4", "error: unexpected \"4\""},
        {"set 127.0.0.5 umd_enable 1", "error: missing value"},
        {"set 127.0.0.5 umd_enable 4 1", "error: line takes 0..3: 4"},
        {"set 127.0.0.5 umd_enable 0 2", "error: umd_enable takes 0..1: 2"},
        {"umd 127.0.0.5 4 CAM", "error: line takes 0..3: 4"},
        {"umd 127.0.0.5", "error: missing line"},
        {"name", "error: missing address"},
    };
    // The cases include a hex value, a negative value, an overflowing value and an extra token,
    // each rejected with the offending text quoted back.
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.line), c.answer) << c.line;
    EXPECT_EQ(At(5).Config().block, before.block);
    EXPECT_EQ(SilentOnes(), "");
}

// A header-only read-all request for address 1 and the selectable device type, sized kOverhead
// because the payload is empty.
Bytes ReadAllRequest() {
    Bytes f(frame::kOverhead);
    frame::BuildFrame(frame::kSelectableDevType, 1, CMD_READ_ALL, nullptr, 0, f.data());
    return f;
}

// The read-all reply from the device at `ip`, or none within the read-all deadline.
std::optional<Bytes> ReadAll(platform::SocketHandle s, std::uint32_t ip) {
    const Bytes request = ReadAllRequest();
    platform::SendTo(s, request.data(), request.size(), {ip, frame::kPort});
    // A silenced device sends nothing, so it shows up as this wait expiring after the read-all
    // deadline.
    if (!platform::WaitReadable(s, DeadlineMs(ExchangeKind::ReadAll)))
        return std::nullopt;
    // 1024 bytes is more than a read-all reply needs; n then trims it to the size actually
    // received.
    Bytes reply(1024);
    platform::Endpoint from;
    const int n = platform::RecvFrom(s, reply.data(), reply.size(), &from);
    // A receive error or a datagram from any other address counts as no reply from this device.
    if (n < 0 || from.ip != ip)
        return std::nullopt;
    reply.resize(static_cast<std::size_t>(n));
    return reply;
}

// While the devices run, as a watching service sees them over the wire.
TEST_F(SimControl, RunningDevicesFallSilentWakeAndReportTheirNewSettings) {
    // Skipped when the private loopback addresses are unavailable; the host binds one socket per
    // device address.
    KX_REQUIRE_PRIVATE_NETWORK();
    ASSERT_TRUE(host.Start()) << host.Error();
    const platform::SocketHandle s = platform::OpenUdpSocket(0);
    ASSERT_TRUE(platform::Bind(s, {0x7F000001, 0}));

    EXPECT_EQ(Run("silence 127.0.0.3-127.0.0.4"), "ok 2 silenced");
    // Device 3 was silenced by the range, so no reply arrives; device 4 stays silent but is not
    // probed.
    EXPECT_FALSE(ReadAll(s, Dev(3)));
    // Device 2 lies outside the range and still answers.
    EXPECT_TRUE(ReadAll(s, Dev(2)));
    EXPECT_EQ(Run("wake 127.0.0.3"), "ok 1 awake");
    // Settings changed after waking must show up in the very next reply, not only after a restart.
    EXPECT_EQ(Run("set 127.0.0.3 output_layout 12"), "ok");
    EXPECT_EQ(Run("umd 127.0.0.3 0 CAM1"), "ok");
    const std::optional<Bytes> reply = ReadAll(s, Dev(3));
    ASSERT_TRUE(reply);
    // The exact reply size also pins the offsets the next checks read from.
    ASSERT_EQ(reply->size(), readall::kFrameSize);
    EXPECT_EQ((*reply)[readall::kBlock + block::kOutputLayout], 12);
    const std::size_t umd = readall::kBlock + block::UmdAt(0);
    // The length byte 8 counts bytes: four UTF-16LE units for CAM1. The text follows it directly,
    // and the final 0 shows that nothing is written past the text.
    EXPECT_EQ(Bytes(reply->begin() + umd + block::kUmdTextLength,
                    reply->begin() + umd + block::kUmdText + 9),
              (Bytes{8, 'C', 0, 'A', 0, 'M', 0, '1', 0, 0}));
    platform::CloseSocket(s);
}

} // namespace
} // namespace kx
