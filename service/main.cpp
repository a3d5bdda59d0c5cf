// kx7214d: drives KX7214 multiviewers from automation, over HTTP/JSON and TSL UMD.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "platform/log.h"
#include "platform/socket.h"
#include "service/devices_file.h"
#include "service/dotted_quad.h"
#include "service/fleet_port.h"
#include "service/options.h"
#include "service/service.h"
#include "service/token.h"

namespace {

using namespace kx::service;

// The signal handler sets this and main's loop reads it. Being atomic makes the write safe to do
// from a handler and visible to the loop.
std::atomic<bool> g_stop{false};

// C linkage matches the handler type that std::signal expects.
extern "C" void OnSignal(int) {
    g_stop = true;
}

// Standard error carries one line per request and per label send; the search's and the
// exchanges' own diagnostic lines only when asked for.
void LogTo(bool verbose) {
    // Only lines with these prefixes reach standard error unless verbose is on. Every other logged
    // line is dropped.
    kx::platform::SetLogSink([verbose](std::string_view line) {
        if (verbose || line.starts_with("http ") || line.starts_with("tsl ") ||
            line.starts_with("kx7214d: "))
            kx::platform::LogToStderr(line);
    });
}

// The devices the lists name, each once, and those the mapping drives.
bool PrepareTable(const CommandLine& cl, const ServiceOptions& o, TableOptions& table,
                  int& status) {
    table.search_every = std::chrono::seconds(cl.search_every);
    table.watch_every = std::chrono::seconds(cl.watch_every);
    // Addresses from the command line come first. The file's addresses follow, skipping any
    // already in the list, including repeats within the file itself.
    table.listed = cl.to;
    if (cl.devices_file) {
        std::string error;
        const auto listed = LoadDevicesFile(*cl.devices_file, error);
        if (!listed) {
            std::cerr << "kx7214d: --devices-file " << error << "\n";
            // main returns this status when the devices file cannot be read.
            status = kExitNoInput;
            return false;
        }
        for (const std::uint32_t ip : *listed)
            if (std::find(table.listed.begin(), table.listed.end(), ip) == table.listed.end())
                table.listed.push_back(ip);
    }
    // One entry is added per map entry, so a device appears here as often as the map names it.
    for (const DisplayEntry& e : o.map.entries)
        table.requested.push_back(e.device_ip);
    return true;
}

bool Prepare(const CommandLine& cl, ServiceOptions& o, int& status) {
    std::string error;
    o.http.listen = cl.listen;
    o.http.hosts = cl.hosts;
    o.http.origins = cl.origins;
    o.tsl = cl.tsl;
    // The assignment stores the loaded token. An empty result means the file could not be read,
    // and the error says why.
    if (cl.token_file && !(o.http.token = LoadToken(*cl.token_file, error))) {
        std::cerr << "kx7214d: " << error << "\n";
        status = kExitNoInput;
        return false;
    }
    if (cl.map_file) {
        auto map = LoadDisplayMap(*cl.map_file, error);
        if (!map) {
            std::cerr << "kx7214d: --map " << error << "\n";
            status = kExitNoInput;
            return false;
        }
        o.map = std::move(*map);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    // An empty result means the command line needs no further work or was refused. status already
    // holds the exit code either way.
    const auto cl = ParseCommandLine(argc, argv, std::cout, std::cerr, status);
    ServiceOptions options;
    TableOptions table;
    // Prepare runs first because PrepareTable reads the map that Prepare loads.
    if (!cl || !Prepare(*cl, options, status) || !PrepareTable(*cl, options, table, status))
        return status;
    // Errors from the earlier steps were written to standard error directly, before this filter
    // was in place.
    LogTo(cl->verbose);
    // Must run before any socket is made, so it comes before the port and the service.
    kx::platform::SocketStartup();
    FleetPort port;
    // The service is built on the port before the port starts, and the table is moved into Start.
    Service service(port, std::move(options));
    port.Start(std::move(table));
    std::string error;
    if (!service.Start(error)) {
        std::cerr << "kx7214d: " << error << "\n";
        return kExitUnavailable;
    }
    kx::platform::Log("kx7214d: listening on http://%s:%u/ (the web page; the interface under "
                      "/api/v1/)\n",
                      DottedQuad(cl->listen.ip).c_str(), unsigned{service.HttpPort()});
    // The handlers are installed only once the service is listening, so an earlier signal ends the
    // process with the default action.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The signal handler may only set the flag; this thread looks at it.
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kx::platform::Log("kx7214d: stopping\n");
    // Returning destroys service before port, the reverse of their construction, so the service
    // stops before the port it uses.
    return 0;
}
