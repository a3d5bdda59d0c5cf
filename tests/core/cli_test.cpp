// kx7214ctl run in-process against simulated multiviewers: what it prints, its exit status
// and the frames the devices received.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/numbers.h"
#include "link/commands.h"
#include "link/config_layout.h"
#include "link/frame.h"
#include "sim/multiviewer.h"
#include "tests/core/cli_runner.h"
#include "tests/core/temp_dir.h"
#include "tests/support/private_network.h"

namespace kx {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CliResult;
using test::RunCli;

// The same command aimed at a device by address byte, with no search.
CliResult RunAt(const std::string& ip, std::vector<std::string> args) {
    // The global options go in front of the caller's command, as the tool expects them before it.
    // Address byte 1 matches the first simulated device, so with a given address the tool sends no
    // search.
    args.insert(args.begin(), {"--device", ip, "--dev-addr", "1"});
    return RunCli(std::move(args));
}

// Builds the expected request with the same frame builder the tool uses. The buffer is sized by
// TotalLength for this payload, so tests compare the whole frame, trailing bytes included.
Bytes Frame(std::uint8_t dev_addr, std::uint8_t command, const Bytes& payload) {
    Bytes out(frame::TotalLength(payload.size()));
    frame::BuildFrame(frame::kSelectableDevType, dev_addr, command, payload.data(), payload.size(),
                      out.data());
    return out;
}

// Cuts out the bytes from kOffPayload up to the three bytes that close every frame. For a
// send-line-value frame this leaves the line byte and the value byte, as
// VerboseSendsTheLogLinesToStandardError checks with {0x00, 0x02}.
Bytes Payload(const Bytes& request) {
    return Bytes(request.begin() + frame::kOffPayload, request.end() - 3);
}

// Each test gets two simulated devices on separate loopback addresses with different address bytes
// (1 and 7). A test can then show which device a command reached and whether the address byte came
// from the command line or from a search.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called before any device is added or bound.
        KX_REQUIRE_PRIVATE_NETWORK();
        sim::DeviceOptions first;
        first.ip = 0x7F000002; // 127.0.0.2
        first.dev_addr = 0x01;
        first.config.SetName("StudioA");
        sim::DeviceOptions second;
        second.ip = 0x7F000003; // 127.0.0.3
        second.dev_addr = 0x07;
        second.config.SetName("KX7214_NO.1");
        // AddDevice hands back a reference that the fixture keeps as a pointer. Devices must be
        // added before Start.
        m_a = &m_host.AddDevice(first);
        m_b = &m_host.AddDevice(second);
        // If the host cannot start, SetUp fails here and gtest skips the test body.
        ASSERT_TRUE(m_host.Start()) << m_host.Error();
    }

    // Owns the simulated devices, so m_a and m_b stay valid only while it lives.
    sim::DeviceHost m_host;
    sim::SimDevice* m_a = nullptr;
    sim::SimDevice* m_b = nullptr;
};

// ---- numbers and addresses (no network) ----

TEST(CliNumbers, DecimalAndHexBytesWithinTheirRange) {
    // One error string is shared by every call. Only the loop of bad inputs clears it before each
    // call.
    std::string error;
    // Both ends of the range are inclusive: 0 and 255 pass when the bounds are 0..255.
    EXPECT_EQ(cli::ParseNumber("0", 0, 255, "V", error), 0);
    EXPECT_EQ(cli::ParseNumber("255", 0, 255, "V", error), 255);
    // The hex prefix may be in either case. A leading zero, as in "007", still reads as decimal 7,
    // not octal.
    EXPECT_EQ(cli::ParseNumber("0x94", 0, 255, "V", error), 0x94);
    EXPECT_EQ(cli::ParseNumber("0XfF", 0, 255, "V", error), 0xFF);
    EXPECT_EQ(cli::ParseNumber("007", 0, 255, "V", error), 7);
    // Rejected inputs include the empty string, values past the range, a number too large for any
    // integer, signs, fractions, a bare prefix, trailing letters and leading space.
    for (const char* bad : {"", "256", "0x100", "99999999999999999999", "-1", "+1", "1.5", "0x",
                            "12abc", " 1", "x1"}) {
        error.clear();
        EXPECT_FALSE(cli::ParseNumber(bad, 0, 255, "VALUE", error)) << bad;
        // rfind with position 0 tests a prefix: the message must begin with the name the caller
        // passed. The next check requires it to be a single line.
        EXPECT_EQ(error.rfind("VALUE", 0), 0u) << bad << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // A value below the range names the bounds as "1..2".
    EXPECT_FALSE(cli::ParseNumber("0", 1, 2, "slot", error));
    EXPECT_NE(error.find("1..2"), std::string::npos) << error;
}

// Only four decimal parts of 0..255 are accepted. Leading zeros ("010"), signs, spaces, a hex
// part, a host name and the short "127.1" form all fail.
TEST(CliNumbers, OnlyPlainDottedQuads) {
    std::string error;
    // The extra parentheses keep the commas of the braced Quad from splitting the macro arguments.
    EXPECT_EQ(cli::ParseDottedQuad("192.168.1.10", "IP", error), (cli::Quad{192, 168, 1, 10}));
    EXPECT_EQ(cli::ParseDottedQuad("0.0.0.0", "IP", error), (cli::Quad{0, 0, 0, 0}));
    EXPECT_EQ(cli::ParseDottedQuad("255.255.255.255", "IP", error),
              (cli::Quad{255, 255, 255, 255}));
    for (const char* bad :
         {"", "1.2.3", "1.2.3.4.5", "1.2.3.4.", ".1.2.3", "1..2.3", "256.1.1.1", "1.2.3.1000",
          "010.0.0.1", "1.2.3.-4", " 1.2.3.4", "1.2.3.4 ", "0x7f.0.0.1", "localhost", "127.1"})
        EXPECT_FALSE(cli::ParseDottedQuad(bad, "IP", error)) << bad;
}

// ---- usage errors ----

TEST_F(CliTest, UsageErrorsExit64WithOneLineAndSendNothing) {
    // Each case is a usage error. The cases cover missing or extra arguments, values out of range,
    // a bad address, no --device, --line missing or given where a field has no lines, an unknown
    // field, text past sixteen characters, custom slots 0 and 3, zero network addresses, and apply
    // with no source or with two.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "--bogus", "read"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "send-value", "0x94"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "send-value", "0x94", "256"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "send-value", "zz", "1"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "send-line-value", "0x95", "1", "0x100"},
        {"--device", "127.0.0.2", "--dev-addr", "300", "send-value", "0x94", "1"},
        {"--device", "127.0.2", "--dev-addr", "1", "send-value", "0x94", "1"},
        {"send-value", "0x94", "1"}, // no --device
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "output_layout", "16"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "border_color", "4"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "audio_in_ch", "8", "--line", "0"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "umd_enable", "1"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "umd_enable", "1", "--line", "4"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "output_layout", "1", "--line", "0"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "audio_position", "1", "--line", "0"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "no_such_field", "1"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "set", "kx7214_output_layout", "1"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "umd-text", "4", "x"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "umd-text", "0", "seventeen chars!!"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "name", "seventeen bytes!!"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "custom", "0"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "custom", "3"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "network", "0.0.0.0", "255.0.0.0", "10.0.0.1"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "network", "10.0.0.2", "0.0.0.0", "10.0.0.1"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "network", "10.0.0.2", "255.0.0.0", "0.0.0.0"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "network", "10.0.0.2", "255.0.0", "10.0.0.1"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "apply"},
        {"--device", "127.0.0.2", "--dev-addr", "1", "apply", "--defaults", "--file", "x.ini"},
    };
    // The command line is joined only to label failures.
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        // Each case checks exit 64, nothing on standard output, and exactly one line on standard
        // error. The first newline must be the last character.
        CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 64) << line << "-> " << r.err;
        EXPECT_TRUE(r.out.empty()) << line;
        ASSERT_FALSE(r.err.empty()) << line;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << line << "-> " << r.err;
    }
    // No request reached either device, so every argument is checked before anything is sent.
    EXPECT_TRUE(m_a->ReceivedRequests().empty());
    EXPECT_TRUE(m_b->ReceivedRequests().empty());
}

// The messages name the field and its range, for example output_layout 0..15 and audio_in_ch 0..7.
// For the network command the message quotes the zero gateway it refused.
TEST_F(CliTest, UsageMessagesNameWhatWasWrong) {
    CliResult r = RunAt("127.0.0.2", {"set", "output_layout", "16"});
    EXPECT_NE(r.err.find("output_layout"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("0..15"), std::string::npos) << r.err;
    r = RunAt("127.0.0.2", {"set", "audio_in_ch", "9", "--line", "2"});
    EXPECT_NE(r.err.find("0..7"), std::string::npos) << r.err;
    r = RunAt("127.0.0.2", {"network", "10.0.0.2", "255.0.0.0", "0.0.0.0"});
    EXPECT_NE(r.err.find("0.0.0.0"), std::string::npos) << r.err;
}

// ---- the raw exchanges and their exit statuses ----

TEST_F(CliTest, SendValueExitStatusFollowsTheAcknowledgement) {
    // Value 5 under command 0x94 is sent to device 1 with address byte 1. The report starts at
    // once with the address, a dash for the name column, and the command as typed.
    CliResult r = RunAt("127.0.0.2", {"send-value", "0x94", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The report line is tab-separated: address, name, command, outcome word, status, then the
    // time.
    EXPECT_EQ(r.out.rfind("127.0.0.2\t-\tsend-value 0x94 5\taccepted\tstatus 0\t", 0), 0u) << r.out;
    EXPECT_TRUE(r.err.empty()) << "log lines are shown only with --verbose: " << r.err;
    // The frame of layout 5 for a device of type 0xA3, address 0x01.
    const Bytes layout5 = {0xA5, 0x6C, 0x15, 0x00, 0xA3, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x94, 0x05, 0x64, 0x02, 0xAE};
    // One exchange means one request, with no search before it, because --dev-addr was given.
    ASSERT_EQ(m_a->ReceivedRequests().size(), 1u);
    EXPECT_EQ(m_a->ReceivedRequests()[0], layout5);

    // A nonzero device status gives the outcome "refused", and the exit status becomes 1.
    m_a->status = 1;
    r = RunAt("127.0.0.2", {"send-value", "0x94", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\trefused\tstatus 1\t"), std::string::npos) << r.out;
    m_a->status = 0;
    m_a->silent = true;
    // A silent device still records the request but never answers, so the exit status is 2. The
    // expected prefix stops at the first digit of the time, a 5 for a wait just past the 500 ms
    // line deadline.
    r = RunAt("127.0.0.2", {"send-line-value", "0x95", "2", "1"});
    EXPECT_EQ(r.status, 2);
    // The line waited out its 500 ms deadline.
    EXPECT_EQ(r.out.rfind("127.0.0.2\t-\tsend-line-value 0x95 2 1\tno answer\t-\t5", 0), 0u)
        << r.out;
    // After the per-device lines comes a summary that counts each outcome.
    EXPECT_NE(r.out.find(" ms\n1 device: 0 accepted, 0 refused, 1 no answer\n"), std::string::npos)
        << r.out;
    // The payload is the line byte, then the value byte.
    EXPECT_EQ(m_a->ReceivedRequests().back(), Frame(0x01, 0x95, {2, 1}));
    EXPECT_TRUE(m_b->ReceivedRequests().empty());
}

TEST_F(CliTest, VerboseSendsTheLogLinesToStandardError) {
    // --verbose goes with the global options, before the command. It changes only what reaches
    // standard error.
    CliResult r = RunAt("127.0.0.2", {"--verbose", "send-line-value", "0x9E", "0", "0x02"});
    EXPECT_EQ(r.status, 0);
    // An accepted send writes exactly one log line: the address, the event, and a trailing space
    // before the newline.
    EXPECT_EQ(r.err, "127.0.0.2 send ok \n");
    EXPECT_EQ(Payload(m_a->ReceivedRequests().at(0)), (Bytes{0x00, 0x02}));
}

TEST_F(CliTest, WithoutAddressByteTheSearchFindsTheDevice) {
    // The second device answers with address byte 0x07, which its requests must carry.
    CliResult r = RunCli({"--device", "127.0.0.3", "send-value", "0xA4", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("127.0.0.3\tTRQ-9_127.0.0.3\tsend-value 0xA4 1\taccepted", 0), 0u)
        << r.out;
    // The count is one, so the search frame is not among ReceivedRequests; only the value frame
    // is.
    ASSERT_EQ(m_b->ReceivedRequests().size(), 1u);
    EXPECT_EQ(m_b->ReceivedRequests()[0], Frame(0x07, CMD_SET_BORDER_ENABLE, {1}));
    EXPECT_TRUE(m_a->ReceivedRequests().empty());

    r = RunCli({"--device", "127.0.0.9", "--wait", "300", "send-value", "0xA4", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("127.0.0.9"), std::string::npos) << r.err;
    EXPECT_EQ(m_b->ReceivedRequests().size(), 1u);
    EXPECT_TRUE(m_a->ReceivedRequests().empty());
}

// ---- scan ----

TEST_F(CliTest, ScanListsEveryDeviceThenTheStatus) {
    // Scan with no --device finds both simulated devices.
    CliResult r = RunCli({"scan"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Replies arrive in either order; the status line comes last with its trailing blank.
    const std::string a = "StudioA_127.0.0.2\n", b = "TRQ-9_127.0.0.3\n";
    // The status line counts the devices found.
    EXPECT_TRUE(r.out == a + b + "Connected - 2 \n" || r.out == b + a + "Connected - 2 \n")
        << r.out;
}

TEST_F(CliTest, ScanJsonGivesOneObjectPerDevice) {
    // The JSON form is a single array. index follows the array order, while which device comes
    // first depends on the order of the replies.
    CliResult r = RunCli({"scan", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto list = nlohmann::json::parse(r.out);
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& d = list[i];
        EXPECT_EQ(d["index"], i);
        EXPECT_EQ(d["dev_type"], 0xA3);
        if (d["ip"] == "127.0.0.3") {
            EXPECT_EQ(d["text"], "TRQ-9_127.0.0.3");
            EXPECT_EQ(d["dev_addr"], 7);
        } else {
            EXPECT_EQ(d["ip"], "127.0.0.2");
            EXPECT_EQ(d["text"], "StudioA_127.0.0.2");
            EXPECT_EQ(d["dev_addr"], 1);
        }
    }
}

// ---- read ----

TEST_F(CliTest, ReadPrintsTheDecodedConfiguration) {
    // The copy is changed and then installed with SetConfig, so the next read-all returns these
    // values.
    sim::DeviceConfig cfg = m_a->Config();
    cfg.SetName("KX7214-Demo");
    cfg.firmware = {12, 34};
    cfg.At(block::kOutputLayout) = 5;
    cfg.At(block::kOutputFormat) = 10;
    // AudioAt(n) selects input n's record, and the JSON arrays are indexed by input. This value
    // therefore appears at index 3 of audio_position.
    cfg.At(block::AudioAt(3) + block::kAudioPosition) = 2;
    cfg.At(block::AudioAt(1) + block::kAudioTransparency) = 1;
    cfg.At(block::InputAt(2) + block::kInputBackColor) = 15;
    // The UMD text is stored as UTF-16 and must come back intact as UTF-8 in the JSON.
    cfg.SetUmdText(0, u"Caf\u00e9 \u2713");
    m_a->SetConfig(cfg);

    CliResult r = RunAt("127.0.0.2", {"read"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["device_name"], "KX7214-Demo");
    EXPECT_EQ(j["firmware_version"], "Ver 1.2.3.4");
    EXPECT_EQ(j["output_layout"], 5);
    EXPECT_EQ(j["output_format"], 10);
    // output_status is derived from output_format: 10 reads as "720P25".
    EXPECT_EQ(j["output_status"], "720P25");
    EXPECT_EQ(j["audio_position"], nlohmann::json({0, 0, 0, 2}));
    EXPECT_EQ(j["audio_transparency"], nlohmann::json({0, 1, 0, 0}));
    EXPECT_EQ(j["input_back_color"], nlohmann::json({0, 0, 15, 0}));
    EXPECT_EQ(j["umd_text"][0], "Caf\u00e9 \u2713");
    EXPECT_EQ(j["control_mode"], 0);
    EXPECT_EQ(j["auto_or_manual_status"], 0);
    // Each per-input field is an array of four entries, one per input.
    for (const char* f :
         {"umd_enable", "umd_position", "umd_text_color", "umd_back_color", "audio_enable",
          "audio_combination", "audio_in_ch", "input_enable", "input_position", "input_text_color"})
        EXPECT_EQ(j[f].size(), 4u) << f;
    // The document has exactly 23 keys, so adding or dropping a key fails this count.
    EXPECT_EQ(j.size(), 23u);

    cfg.At(block::kOutputFormat) = 11;
    m_a->SetConfig(cfg);
    // Format 11 reads as "NoSingal", spelled exactly as the tool prints it.
    EXPECT_EQ(nlohmann::json::parse(RunAt("127.0.0.2", {"read"}).out)["output_status"], "NoSingal");
}

TEST_F(CliTest, ReadWithoutReplyExits2AndPrintsNothing) {
    // On a silent read nothing is printed, so a caller parsing standard output as JSON never gets
    // a partial document.
    m_a->silent = true;
    CliResult r = RunAt("127.0.0.2", {"read"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(r.err.empty());
}

// ---- single settings ----

TEST_F(CliTest, SetSendsTheFieldsCommandAndTheDeviceKeepsIt) {
    // Fields without lines send just the value byte. Per-line fields send the line byte, then the
    // value.
    EXPECT_EQ(RunAt("127.0.0.2", {"set", "output_layout", "12"}).status, 0);
    // audio_position accepts words: "right" is sent as 2, and "left" as 0.
    EXPECT_EQ(RunAt("127.0.0.2", {"set", "audio_position", "right", "--line", "3"}).status, 0);
    EXPECT_EQ(RunAt("127.0.0.2", {"set", "audio_position", "left", "--line", "0"}).status, 0);
    // "0x0F" is sent as 15.
    EXPECT_EQ(RunAt("127.0.0.2", {"set", "umd_back_color", "0x0F", "--line", "2"}).status, 0);
    const auto rq = m_a->ReceivedRequests();
    ASSERT_EQ(rq.size(), 4u);
    EXPECT_EQ(rq[0], Frame(0x01, CMD_SET_OUTPUT_LAYOUT, {12}));
    EXPECT_EQ(rq[1], Frame(0x01, CMD_SET_AUDIO_POSITION, {3, 2}));
    EXPECT_EQ(rq[2], Frame(0x01, CMD_SET_AUDIO_POSITION, {0, 0}));
    EXPECT_EQ(rq[3], Frame(0x01, CMD_SET_UMD_BACK_COLOR, {2, 15}));

    // The simulated device stored each setting, so a fresh read shows them.
    const auto j = nlohmann::json::parse(RunAt("127.0.0.2", {"read"}).out);
    EXPECT_EQ(j["output_layout"], 12);
    EXPECT_EQ(j["audio_position"][3], 2);
    EXPECT_EQ(j["umd_back_color"][2], 15);
}

// Scripts written with the old spellings keep working; what the tool prints, and the field
// list it offers, use only the right ones.
TEST_F(CliTest, SetTakesOldFieldSpellingsAndPrintsOnlyTheRightOnes) {
    // Each case pairs the arguments with the one frame expected and the report's text.
    struct Case {
        std::vector<std::string> args;
        Bytes frame;
        const char* sent; // the report's third column
    };
    // Old and current spellings produce the same frame and the same report text under the current
    // spelling.
    const std::vector<Case> cases = {
        {{"set", "umd_postion", "2", "--line", "1"},
         Frame(0x01, CMD_SET_UMD_POSITION, {1, 2}),
         "set umd_position 2 line 1"},
        {{"set", "umd_position", "2", "--line", "1"},
         Frame(0x01, CMD_SET_UMD_POSITION, {1, 2}),
         "set umd_position 2 line 1"},
        {{"set", "audio_postion", "right", "--line", "3"},
         Frame(0x01, CMD_SET_AUDIO_POSITION, {3, 2}),
         "set audio_position 2 line 3"},
        {{"set", "input_postion", "1", "--line", "0"},
         Frame(0x01, CMD_SET_INPUT_POSITION, {0, 1}),
         "set input_position 1 line 0"},
    };
    for (const Case& c : cases) {
        // Clearing the frames makes each case's requests stand alone.
        m_a->ClearFrames();
        const CliResult r = RunAt("127.0.0.2", c.args);
        ASSERT_EQ(r.status, 0) << c.sent << ": " << r.err;
        EXPECT_EQ(r.out.rfind(std::string("127.0.0.2\t-\t") + c.sent + "\taccepted", 0), 0u)
            << r.out;
        EXPECT_EQ(m_a->ReceivedRequests(), std::vector<Bytes>{c.frame}) << c.sent;
    }
    // Both commands are usage errors: audio_position refuses the value 1, and no_such_field is
    // unknown. Neither error message uses the old spelling.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"set", "audio_postion", "1", "--line", "0"}, {"set", "no_such_field", "1"}}) {
        const CliResult r = RunAt("127.0.0.2", args);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.err.find("postion"), std::string::npos) << r.err;
    }
    // The unknown-field error lists the valid fields separated by commas, under their current
    // names.
    const std::string list = RunAt("127.0.0.2", {"set", "no_such_field", "1"}).err;
    EXPECT_NE(list.find("umd_position, "), std::string::npos) << list;
    // set --help prints to standard output, even without --device.
    const std::string help = RunCli({"set", "--help"}).out;
    EXPECT_NE(help.find("audio_position"), std::string::npos) << help;
    EXPECT_EQ(help.find("postion"), std::string::npos) << help;
}

// UMD text is sent as the line byte, then UTF-16 little-endian units. "é" becomes 0xE9 0x00, and
// "✓" (U+2713) becomes 0x13 0x27.
TEST_F(CliTest, TextsTravelInTheDevicesEncodings) {
    EXPECT_EQ(RunAt("127.0.0.2", {"umd-text", "1", "Caf\u00e9 \u2713"}).status, 0);
    EXPECT_EQ(RunAt("127.0.0.2", {"name", "Regie-\u00e9"}).status, 0);
    const auto rq = m_a->ReceivedRequests();
    ASSERT_EQ(rq.size(), 2u);
    EXPECT_EQ(Payload(rq[0]), (Bytes{1, 'C', 0, 'a', 0, 'f', 0, 0xE9, 0, ' ', 0, 0x13, 0x27}));
    // The name is sent one byte per character, with é as 0xE9, and ends with a zero.
    EXPECT_EQ(Payload(rq[1]), (Bytes{'R', 'e', 'g', 'i', 'e', '-', 0xE9, 0}));
    // Sixteen characters are the most the device keeps, and they are accepted whole.
    EXPECT_EQ(RunAt("127.0.0.2", {"umd-text", "3", "0123456789abcdef"}).status, 0);
    EXPECT_EQ(m_a->Config().UmdText(3), u"0123456789abcdef");
}

// custom takes slot 2, which is in range; slots 0 and 3 were usage errors above.
TEST_F(CliTest, CustomSlotAndNetworkPayloads) {
    EXPECT_EQ(RunAt("127.0.0.2", {"custom", "2"}).status, 0);
    // The three dotted quads are sent back to back as twelve bytes: address, mask, gateway.
    EXPECT_EQ(
        RunAt("127.0.0.2", {"network", "192.168.1.10", "255.255.255.0", "192.168.1.1"}).status, 0);
    const auto rq = m_a->ReceivedRequests();
    ASSERT_EQ(rq.size(), 2u);
    EXPECT_EQ(rq[0], Frame(0x01, CMD_SAVE_CUSTOM, {2}));
    EXPECT_EQ(rq[1],
              Frame(0x01, CMD_SET_NETWORK, {192, 168, 1, 10, 255, 255, 255, 0, 192, 168, 1, 1}));
}

// ---- settings file ----

class CliFileTest : public CliTest {
protected:
    // The base SetUp runs first, so the devices exist before the directory path is taken.
    void SetUp() override {
        CliTest::SetUp();
        m_dir = m_temp.Path();
    }

    // m_temp is built with the fixture, before SetUp runs. Its path is read only there.
    test::TempDir m_temp{"kx_cli_test"};
    std::filesystem::path m_dir;
};

// Uses EXPECT, so a frame with another command still yields its slice. The slice is kSize bytes
// starting at the payload.
Bytes SetAllBlock(const Bytes& request) {
    EXPECT_EQ(request.at(frame::kOffCommand), CMD_SET_ALL);
    return Bytes(request.begin() + frame::kOffPayload,
                 request.begin() + frame::kOffPayload + block::kSize);
}

// Settings saved from device 1 are applied to device 7 at 127.0.0.3. Reading both devices back
// must then give equal JSON apart from the per-device keys.
TEST_F(CliFileTest, SavedFromOneDeviceAndAppliedToAnother) {
    sim::DeviceConfig cfg = m_a->Config();
    cfg.At(block::kOutputLayout) = 9;
    cfg.At(block::kBorderColor) = 3;
    cfg.At(block::UmdAt(2) + block::kUmdTextColor) = 14;
    cfg.At(block::AudioAt(1) + block::kAudioPosition) = 2;
    cfg.At(block::InputAt(3) + block::kInputEnable) = 1;
    // A non-ASCII UMD text must survive the file.
    cfg.SetUmdText(2, u"Kamera é");
    m_a->SetConfig(cfg);
    const std::string file = (m_dir / "settings.ini").string();

    CliResult r = RunAt("127.0.0.2", {"save-settings", "--file", file});
    ASSERT_EQ(r.status, 0) << r.err;
    // The report's third column names the file that the read-all filled.
    EXPECT_NE(r.out.find("\tread-all into " + file + "\taccepted\t"), std::string::npos) << r.out;
    ASSERT_TRUE(std::filesystem::exists(file));

    // --dev-addr 7 matches the second simulated device's address byte, so no search is needed.
    r = RunCli({"--device", "127.0.0.3", "--dev-addr", "7", "apply", "--file", file});
    ASSERT_EQ(r.status, 0) << r.err;
    auto a = nlohmann::json::parse(RunAt("127.0.0.2", {"read"}).out);
    auto b =
        nlohmann::json::parse(RunCli({"--device", "127.0.0.3", "--dev-addr", "7", "read"}).out);
    // The name is the device's own, not part of the file; the rest of the layout is copied.
    EXPECT_EQ(b["device_name"], "KX7214_NO.1");
    // These three keys come from each device itself, so they are removed before the comparison.
    for (const char* unsaved : {"device_name", "firmware_version", "control_mode"}) {
        a.erase(unsaved);
        b.erase(unsaved);
    }
    EXPECT_EQ(a, b);
}

// A missing file exits 66 and names the file. Nothing is sent, because the file is read before any
// request.
TEST_F(CliFileTest, ApplyOfAMissingFileSendsNothingAndExits66) {
    const std::string file = (m_dir / "absent.ini").string();
    CliResult r = RunAt("127.0.0.2", {"apply", "--file", file});
    EXPECT_EQ(r.status, 66);
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_TRUE(m_a->ReceivedRequests().empty());
    // A directory given as the file is treated like a missing one.
    r = RunAt("127.0.0.2", {"apply", "--file", m_dir.string()}); // a directory
    EXPECT_EQ(r.status, 66);
    EXPECT_TRUE(m_a->ReceivedRequests().empty());
}

// The parent directories do not exist, so writing fails with 73. The message is more than twenty
// characters longer than the path, which shows a reason follows the name.
TEST_F(CliFileTest, SaveThatCannotWriteExits73WithTheReason) {
    const std::string file = (m_dir / "no" / "such" / "dir.ini").string();
    CliResult r = RunAt("127.0.0.2", {"save-settings", "--file", file});
    EXPECT_EQ(r.status, 73);
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_GT(r.err.size(), file.size() + 20) << "the reason follows the name: " << r.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The file is written only after the device answers, so with no reply nothing is created.
TEST_F(CliFileTest, SaveWithoutReplyWritesNoFile) {
    m_a->silent = true;
    const auto file = m_dir / "settings.ini";
    EXPECT_EQ(RunAt("127.0.0.2", {"save-settings", "--file", file.string()}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// apply --defaults first reads the device (CMD_READ_ALL), then sends one set-all block of
// defaults.
TEST_F(CliFileTest, DefaultsKeepTheDevicesNameAndLeaveNoTransparencyInTheBlock) {
    sim::DeviceConfig cfg = m_a->Config();
    cfg.At(block::kOutputLayout) = 7;
    cfg.At(block::AudioAt(0) + block::kAudioTransparency) = 2;
    m_a->SetConfig(cfg);
    CliResult r = RunAt("127.0.0.2", {"apply", "--defaults"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rq = m_a->ReceivedRequests();
    ASSERT_EQ(rq.size(), 2u);
    EXPECT_EQ(rq[0].at(frame::kOffCommand), CMD_READ_ALL);
    // The block's layout is 0 and input 0's UMD back color is 15, whatever the device held before.
    const Bytes blk = SetAllBlock(rq[1]);
    EXPECT_EQ(blk[block::kOutputLayout], 0);
    EXPECT_EQ(blk[block::UmdAt(0) + block::kUmdBackColor], 15);
    EXPECT_EQ(blk[block::AudioAt(0) + block::kAudioTransparency], 0);
    // The name field is read as a C string, so the block must hold a zero after the name. The name
    // is the one just read from the device, not a default.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&blk[block::kDeviceName])), "StudioA");
    // After the set-all the simulated device still reports 2 for that byte, while the block it was
    // sent held 0.
    EXPECT_EQ(m_a->Config().At(block::AudioAt(0) + block::kAudioTransparency), 2);
}

} // namespace
} // namespace kx
