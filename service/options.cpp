/*
 * Turns the daemon's arguments into a CommandLine. CLI11 first collects raw strings and numbers,
 * and applies range checks to the periods. Local parsers then check each address, port, host name,
 * origin and TSL listener, throwing UsageError with a message that names the option. Check runs
 * last and enforces the rules that span options, so it must see every field already filled.
 * ParseCommandLine turns each failure and each help request into text on err or out, an exit
 * status and an empty result. On success it leaves exit_status untouched.
 */
#include "service/options.h"

#include <CLI/CLI.hpp>

#include "link/frame.h"
#include "service/devices_file.h"
#include "service/dotted_quad.h"
#include "service/request_guard.h"

namespace kx::service {
namespace {

constexpr std::uint32_t kLoopbackNet = 0x7F000000;
constexpr std::uint32_t kLoopbackMask = 0xFF000000;
// Both caps are one day, and the CLI::Range checks below use them as upper bounds.
constexpr std::uint32_t kMaxTslIdleSeconds = 86400;
constexpr std::uint32_t kMaxPeriodSeconds = 86400;
// A search holds every exchange off for its 2 s; searching more often than this would leave
// the writes and labels little room.
constexpr std::uint32_t kMinSearchEverySeconds = 10;

// Kept apart from CLI::ParseError so that the local checks can carry a complete, option-specific
// message. Only ParseCommandLine catches it.
struct UsageError {
    std::string message;
};

// The digit and length tests run before any stoul call, so stoul never sees a sign, a space or an
// empty string, and cannot overflow on five digits. For example, "08080" passes as 8080, while
// "0", "65536" and "80a" all throw.
std::uint16_t Port(const std::string& text, const std::string& what) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != text.npos ||
        std::stoul(text) == 0 || std::stoul(text) > 65535)
        throw UsageError{what + ": the port must be 1 to 65535, not '" + text + "'"};
    return static_cast<std::uint16_t>(std::stoul(text));
}

platform::Endpoint ParseListen(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    const auto ip = ParseDottedQuad(text.substr(0, colon == text.npos ? 0 : colon));
    if (colon == text.npos || !ip)
        throw UsageError{"--listen: expected ADDR:PORT with an IPv4 address, e.g. 127.0.0.1:8723, "
                         "not '" +
                         text + "'"};
    return {*ip, Port(text.substr(colon + 1), "--listen")};
}

// udp:PORT and tcp:PORT listen on every local address, udp:ADDR:PORT and tcp:ADDR:PORT on
// one (the network the switcher is on).
void ParseTsl(const std::string& text, TslPorts& ports) {
    const bool udp = text.starts_with("udp:");
    if (!udp && !text.starts_with("tcp:"))
        throw UsageError{"--tsl: expected udp:[ADDR:]PORT or tcp:[ADDR:]PORT, not '" + text + "'"};
    const std::string rest = text.substr(4);
    const std::size_t colon = rest.rfind(':');
    // kAnyIp is wrapped in an optional so that both branches have the type of ParseDottedQuad's
    // result.
    const auto ip = colon == rest.npos ? std::optional(platform::kAnyIp)
                                       : ParseDottedQuad(rest.substr(0, colon));
    if (!ip)
        throw UsageError{"--tsl: the address must be an IPv4 address such as 192.0.2.1, not '" +
                         rest.substr(0, colon) + "'"};
    // With no colon, the whole remainder is the port.
    const std::uint16_t port = Port(rest.substr(colon == rest.npos ? 0 : colon + 1), "--tsl");
    // The devices answer on this port; a TSL listener there would take their replies.
    if (udp && port == frame::kPort)
        throw UsageError{"--tsl: UDP port 7000 is the multiviewers' own port"};
    // Each protocol may be given once. A second "udp:" throws, even when it names a different
    // port.
    std::optional<platform::Endpoint>& slot = udp ? ports.udp : ports.tcp;
    if (slot)
        throw UsageError{"--tsl: " + text.substr(0, 3) + " is given twice"};
    slot = platform::Endpoint{*ip, port};
}

std::uint32_t ParseTo(const std::string& text) {
    const auto ip = ParseListedDevice(text);
    if (!ip)
        throw UsageError{"--to: expected one device's address such as 192.0.2.20, not '" + text +
                         "'"};
    return *ip;
}

std::string ParseHostName(const std::string& text) {
    if (!IsHostName(text))
        throw UsageError{"--host: expected a host name such as kx-control.studio.lan, not '" +
                         text + "' (addresses are always served)"};
    return text;
}

// Keeps what ParseOrigin returns, not the text as typed.
std::string ParseAllowedOrigin(const std::string& text) {
    const auto origin = ParseOrigin(text);
    if (!origin)
        throw UsageError{"--allow-origin: expected a web page's origin such as "
                         "http://companion.lan:8000 (scheme, host and port, nothing after), not '" +
                         text + "'"};
    return *origin;
}

// Cross-option rules. Running them after every field is parsed means the order of options on the
// command line does not matter.
void Check(const CommandLine& cl) {
    if ((cl.listen.ip & kLoopbackMask) != kLoopbackNet && !cl.token_file)
        throw UsageError{"--listen beyond loopback needs --token-file: anyone on the network "
                         "could otherwise drive the devices"};
    const bool tsl = cl.tsl.udp || cl.tsl.tcp;
    // --tsl and --map must be given together or not at all.
    if (tsl != cl.map_file.has_value())
        throw UsageError{tsl ? "--tsl needs --map FILE: which displays drive which labels"
                             : "--map is only used with --tsl"};
    if (cl.tsl.idle_seconds != 0 && !cl.tsl.tcp)
        throw UsageError{"--tsl-idle is only used with --tsl tcp:PORT"};
    // The value 0 means one search at start only. Values 1 to 9 are refused, and CLI::Range has
    // already capped the value at 86400.
    if (cl.search_every != 0 && cl.search_every < kMinSearchEverySeconds)
        throw UsageError{"--search-every: 0 (search only at start) or 10 seconds or more: each "
                         "search holds every exchange off for 2 s"};
}

} // namespace

std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::ostream& out,
                                            std::ostream& err, int& exit_status) {
    CLI::App app{"kx7214d: drives KX7214 multiviewers from automation over HTTP/JSON and TSL UMD"};
    std::string listen;
    std::vector<std::string> tsl;
    std::string token_file;
    std::string map_file;
    // Numeric and flag options write straight into cl. Options that need parsing go through the
    // string temporaries first, and an empty string there is taken to mean not given.
    CommandLine cl;
    app.add_option("--listen", listen, "ADDR:PORT of the HTTP interface (127.0.0.1:8723)");
    app.add_option("--token-file", token_file,
                   "file whose first line is the bearer token every request must carry");
    std::vector<std::string> hosts;
    std::vector<std::string> origins;
    app.add_option("--host", hosts,
                   "NAME: a host name the HTTP interface answers for besides its addresses and "
                   "localhost, repeatable");
    app.add_option("--allow-origin", origins,
                   "URL: a web page (scheme://host:port) that may use the HTTP interface, "
                   "repeatable");
    app.add_option("--tsl", tsl,
                   "udp:[ADDR:]PORT (v3.1 and v5.0) or tcp:[ADDR:]PORT (v5.0), repeatable; "
                   "without ADDR every local address");
    app.add_option("--tsl-idle", cl.tsl.idle_seconds,
                   "close TSL TCP connections silent for this many seconds (off by default)")
        ->type_name("SECONDS")
        ->check(CLI::Range(1u, kMaxTslIdleSeconds));
    app.add_option("--map", map_file, "JSON file: which TSL display drives which label");
    app.add_option("--search-every", cl.search_every,
                   "search for devices at start and every this many seconds (60; 0: at start "
                   "only)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0u, kMaxPeriodSeconds));
    std::vector<std::string> to;
    app.add_option("--to", to,
                   "IP: a device to watch and drive that the search may not list, repeatable");
    std::string devices_file;
    app.add_option("--devices-file", devices_file,
                   "file of such devices, one address a line, '#' comments");
    app.add_option("--watch-every", cl.watch_every,
                   "read every known device this often, to see it go offline and changes made "
                   "elsewhere (10; 0: no watching)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0u, kMaxPeriodSeconds));
    app.add_flag("--verbose", cl.verbose,
                 "also write the exchanges' and the search's diagnostic lines");
    try {
        app.parse(argc, argv);
        if (!listen.empty())
            cl.listen = ParseListen(listen);
        for (const std::string& h : hosts)
            cl.hosts.push_back(ParseHostName(h));
        for (const std::string& o : origins)
            cl.origins.push_back(ParseAllowedOrigin(o));
        for (const std::string& t : tsl)
            ParseTsl(t, cl.tsl);
        if (!token_file.empty())
            cl.token_file = token_file;
        if (!map_file.empty())
            cl.map_file = map_file;
        for (const std::string& t : to)
            cl.to.push_back(ParseTo(t));
        if (!devices_file.empty())
            cl.devices_file = devices_file;
        // The listen address, TSL listeners and map file must already be in cl, because Check
        // reads them.
        Check(cl);
        return cl;
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        exit_status = 0;
    } catch (const CLI::ParseError& e) {
        err << "kx7214d: " << e.what() << "\n";
        exit_status = kExitUsage;
    } catch (const UsageError& e) {
        err << "kx7214d: " << e.message << "\n";
        exit_status = kExitUsage;
    }
    // Reached only through one of the catches, with exit_status already set.
    return std::nullopt;
}

} // namespace kx::service
