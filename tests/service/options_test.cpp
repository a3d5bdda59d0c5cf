// kx7214d's command line and token file: what starts, and what is refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "service/devices_file.h"
#include "service/options.h"
#include "service/token.h"

namespace kx::service {
namespace {

// status stays -1 until ParseCommandLine writes it. err keeps the error stream's text for the
// assertions.
struct Parsed {
    std::optional<CommandLine> cl;
    int status = -1;
    std::string err;
};

Parsed Parse(std::vector<std::string> args) {
    // argv[0] is the program name, as on a real command line. The char pointers point into args,
    // which outlives the call.
    args.insert(args.begin(), "kx7214d");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // What goes to out is dropped, and only err is kept.
    std::ostringstream out, err;
    Parsed p;
    p.cl = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, p.status);
    p.err = err.str();
    return p;
}

TEST(CommandLine, DefaultsToLoopbackWithoutTsl) {
    const Parsed p = Parse({});
    ASSERT_TRUE(p.cl) << p.err;
    // 0x7F000001 is 127.0.0.1.
    EXPECT_EQ(p.cl->listen.ip, 0x7F000001u);
    EXPECT_EQ(p.cl->listen.port, 8723);
    EXPECT_FALSE(p.cl->tsl.udp || p.cl->tsl.tcp);
}

TEST(CommandLine, ListenBeyondLoopbackNeedsAToken) {
    // An address beyond loopback without a token is refused, and the message names the option that
    // would allow it.
    Parsed p = Parse({"--listen", "0.0.0.0:8080"});
    EXPECT_FALSE(p.cl);
    EXPECT_EQ(p.status, kExitUsage);
    EXPECT_NE(p.err.find("--token-file"), std::string::npos) << p.err;
    // The token file's name is accepted here as given: "t" need not exist for parsing to succeed.
    p = Parse({"--listen", "192.0.2.1:8080", "--token-file", "t"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->listen.port, 8080);
    // Every loopback address is fine without one.
    EXPECT_TRUE(Parse({"--listen", "127.0.0.5:1"}).cl);
}

TEST(CommandLine, RefusesWhatCannotWork) {
    // Each of these must be refused. They cover names where an IPv4 address is needed, a missing
    // port or one outside 1 to 65535, --tsl and --map each without the other, UDP port 7000, two
    // --tsl on one transport, and a malformed address. They also cover --tsl-idle outside 1 to
    // 86400, fractional, or given for UDP alone, --host as an IP address, with a space or empty,
    // and origins without an http or https scheme, with a path, or without a host. The last ones
    // are the intervals 9 and 86401, and --to given a broadcast, multicast or name.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--listen", "localhost:8723"},
             {"--listen", "127.0.0.1"},
             {"--listen", "127.0.0.1:0"},
             {"--listen", "127.0.0.1:65536"},
             {"--listen", "127.0.0.1:-1"},
             {"--tsl", "udp:8900"},
             {"--map", "m.json"},
             {"--tsl", "udp:7000", "--map", "m.json"},
             {"--tsl", "sctp:8900", "--map", "m.json"},
             {"--tsl", "udp:8900", "--tsl", "udp:8901", "--map", "m.json"},
             {"--tsl", "tcp:", "--map", "m.json"},
             {"--tsl", "udp:localhost:8900", "--map", "m.json"},
             {"--tsl", "udp::8900", "--map", "m.json"},
             {"--tsl", "udp:127.0.0.1:", "--map", "m.json"},
             {"--tsl", "tcp:127.0.0:8901", "--map", "m.json"},
             {"--tsl", "tcp:127.0.0.1:8901:1", "--map", "m.json"},
             {"--tsl", "udp:127.0.0.1:7000", "--map", "m.json"},
             {"--tsl", "tcp:8901", "--map", "m.json", "--tsl-idle", "0"},
             {"--tsl", "tcp:8901", "--map", "m.json", "--tsl-idle", "86401"},
             {"--tsl", "tcp:8901", "--map", "m.json", "--tsl-idle", "-1"},
             {"--tsl", "tcp:8901", "--map", "m.json", "--tsl-idle", "1.5"},
             {"--tsl", "udp:8900", "--map", "m.json", "--tsl-idle", "30"},
             {"--unknown"},
             {"--host", "127.0.0.1"},
             {"--host", "kx studio"},
             {"--host", ""},
             {"--allow-origin", "null"},
             {"--allow-origin", "http://companion.lan/page"},
             {"--allow-origin", "ftp://companion.lan"},
             {"--allow-origin", "companion.lan:8000"},
             {"--allow-origin", "http://"},
             {"--search-every", "9"},
             {"--search-every", "86401"},
             {"--watch-every", "-1"},
             {"--watch-every", "86401"},
             {"--to", "255.255.255.255"},
             {"--to", "239.1.1.1"},
             {"--to", "studio-a.lan"},
         }) {
        const Parsed p = Parse(args);
        // The argument list printed as text names the failing case in the message.
        const std::string line = testing::PrintToString(args);
        EXPECT_FALSE(p.cl) << line;
        EXPECT_EQ(p.status, kExitUsage) << line;
        EXPECT_FALSE(p.err.empty()) << line;
    }
}

TEST(CommandLine, TslOnBothTransports) {
    // A port alone binds that transport to every address.
    const Parsed p = Parse({"--tsl", "udp:8900", "--tsl", "tcp:7000", "--map", "m.json"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->tsl.udp, (platform::Endpoint{platform::kAnyIp, 8900}));
    // TCP 7000 is not the devices' UDP port.
    EXPECT_EQ(p.cl->tsl.tcp, (platform::Endpoint{platform::kAnyIp, 7000}));
}

TEST(CommandLine, TslOnOneAddressWithAnIdleLimit) {
    Parsed p = Parse({"--tsl", "udp:192.0.2.1:8900", "--tsl", "tcp:0.0.0.0:8901", "--map", "m.json",
                      "--tsl-idle", "86400"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->tsl.udp, (platform::Endpoint{0xC0000201, 8900}));
    EXPECT_EQ(p.cl->tsl.tcp, (platform::Endpoint{platform::kAnyIp, 8901}));
    // 86400 is the largest idle limit accepted; 86401 is refused above.
    EXPECT_EQ(p.cl->tsl.idle_seconds, 86400u);
    p = Parse({"--tsl", "tcp:8901", "--map", "m.json"});
    EXPECT_EQ(p.cl->tsl.idle_seconds, 0u); // connections are never closed for silence alone
    p = Parse({"--tsl", "udp:localhost:8900", "--map", "m.json"});
    // The message repeats what was given, in quotes.
    EXPECT_EQ(p.err, "kx7214d: --tsl: the address must be an IPv4 address such as 192.0.2.1, not "
                     "'localhost'\n");
}

TEST(CommandLine, HostNamesAndWebPagesThatMayUseTheService) {
    // --host and --allow-origin may be repeated, and they keep their order.
    const Parsed p = Parse({"--host", "kx-control.studio.lan", "--host", "mv1", "--allow-origin",
                            "HTTP://Companion.lan:8000", "--allow-origin", "https://192.0.2.7"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->hosts, (std::vector<std::string>{"kx-control.studio.lan", "mv1"}));
    // Browsers send an origin in lower case.
    EXPECT_EQ(p.cl->origins,
              (std::vector<std::string>{"http://companion.lan:8000", "https://192.0.2.7"}));
}

TEST(CommandLine, DeviceTableSchedule) {
    Parsed p = Parse({});
    EXPECT_EQ(p.cl->search_every, 60u);
    EXPECT_EQ(p.cl->watch_every, 10u);
    p = Parse({"--search-every", "0", "--watch-every", "0", "--to", "192.0.2.20", "--to",
               "127.0.0.9", "--devices-file", "d.txt"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->search_every, 0u); // at start only
    EXPECT_EQ(p.cl->watch_every, 0u);  // no watching
    EXPECT_EQ(p.cl->to, (std::vector<std::uint32_t>{0xC0000214, 0x7F000009}));
    EXPECT_EQ(p.cl->devices_file, std::filesystem::path("d.txt"));
}

TEST(DevicesFile, AddressesCommentsAndTheLineThatIsWrong) {
    // An empty error means the text must parse to devices. Otherwise parsing must fail with a
    // message that begins with error, which carries the file name, the 1-based line and the line's
    // text.
    struct Case {
        const char* text;
        std::vector<std::uint32_t> devices;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {"", {}, ""},
             {"# studio A\r\n192.0.2.20\r\n\r\n  192.0.2.21\t# spare\n192.0.2.20\n",
              {0xC0000214, 0xC0000215},
              ""},
             {"192.0.2.20\n192.0.2\n", {}, "d.txt:2: \"192.0.2\" is not a device address"},
             {"\n\n0.0.0.0", {}, "d.txt:3: \"0.0.0.0\""},
             {"224.0.0.1 # group", {}, "d.txt:1: \"224.0.0.1\""},
             {"192.0.2.20 192.0.2.21", {}, "d.txt:1: \"192.0.2.20 192.0.2.21\""},
         }) {
        std::string error;
        const auto devices = ParseDevicesFile(c.text, "d.txt", error);
        // The empty string picks the case that must succeed.
        if (*c.error == '\0') {
            ASSERT_TRUE(devices) << c.text << ": " << error;
            EXPECT_EQ(*devices, c.devices) << c.text;
        } else {
            EXPECT_FALSE(devices) << c.text;
            EXPECT_TRUE(error.starts_with(c.error)) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(LoadDevicesFile("/nonexistent/devices.txt", error));
    EXPECT_EQ(error, "/nonexistent/devices.txt: cannot be read");
}

TEST(TokenFile, FirstLineWithoutSurroundingBlanks) {
    // Every write goes to one fixed file in this directory, and the directory is removed at the
    // end.
    const auto dir = std::filesystem::temp_directory_path() / "kx7214d-token-test";
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& text) {
        // Binary mode writes "\r\n" unchanged, so trimming the '\r' is tested.
        std::ofstream(dir / "token", std::ios::binary) << text;
        return dir / "token";
    };
    std::string error;
    // Only the first line counts, with the blanks and '\r' around it removed.
    EXPECT_EQ(LoadToken(write("  s3cret \r\nsecond line\n"), error), "s3cret");
    EXPECT_FALSE(LoadToken(write(""), error));
    EXPECT_FALSE(LoadToken(write(" \t\n"), error));
    // Only the message of the whitespace-only case is checked.
    EXPECT_NE(error.find("no token"), std::string::npos) << error;
    EXPECT_FALSE(LoadToken(dir / "missing", error));
    std::filesystem::remove_all(dir);
}

TEST(TokenCheck, OnlyTheExactBearerTokenMatches) {
    // The "Bearer " prefix is case-sensitive and the token must match whole. An empty configured
    // token matches nothing, not even an empty one.
    EXPECT_TRUE(AuthorizationMatches("Bearer abc", "abc"));
    EXPECT_FALSE(AuthorizationMatches("Bearer abd", "abc"));
    EXPECT_FALSE(AuthorizationMatches("Bearer ab", "abc"));
    EXPECT_FALSE(AuthorizationMatches("Bearer abcd", "abc"));
    EXPECT_FALSE(AuthorizationMatches("Bearer ", "abc"));
    EXPECT_FALSE(AuthorizationMatches("", "abc"));
    EXPECT_FALSE(AuthorizationMatches("Bearer abc", ""));
    EXPECT_FALSE(AuthorizationMatches("bearer abc", "abc"));
}

} // namespace
} // namespace kx::service
