// Watching the chosen devices until the operator stops the tool.
#include <mutex>

#include "cli/actions.h"
#include "cli/exit_status.h"
#include "cli/fleet_run.h"
#include "cli/numbers.h"
#include "cli/report.h"
#include "link/fleet_watch.h"
#include "platform/socket.h"
#include "platform/stop_request.h"

namespace kx::cli {
namespace {

constexpr const char* kDefaultEvery = "10";
// Faster than this only skips devices whose read is still out; a day apart is hardly watching.
constexpr unsigned kMinEveryMs = 100;
constexpr unsigned kMaxEveryMs = 86400 * 1000;

std::string ChangesText(const std::vector<FieldChange>& changes) {
    std::string text;
    for (const FieldChange& c : changes) {
        if (!text.empty())
            text += ", ";
        text += c.field + " " + DumpJson(c.old_value) + " -> " + DumpJson(c.new_value);
    }
    return text;
}

// Tab-separated like every other row of the tool, so a script can cut the columns.
std::string PlainLine(const WatchEvent& e) {
    std::string line = IsoTime(e.time) + '\t' + platform::InetNtoa(e.ip) + '\t' +
                       (e.list_text.empty() ? "-" : e.list_text) + '\t' +
                       std::string(KindWord(e.kind));
    if (e.kind == WatchEvent::Kind::Config)
        line += '\t' + std::string(SourceWord(e.source)) + '\t' + ChangesText(e.changes);
    return line;
}

// Every device the options name that could be found; with none named, every device a search
// finds. A device no search found has no address byte to be read with, and is left out (its
// message is already written); --dev-addr watches a device that is down when the tool starts.
std::optional<std::vector<Target>> WatchedTargets(Context& ctx, const TargetSpec& wanted,
                                                  int& status) {
    auto choice = CheckTargets(wanted, Reach::ManyDevices, ctx.err, false);
    if (!choice) {
        status = kExitUsage;
        return std::nullopt;
    }
    choice->all = choice->devices.empty();
    std::vector<Target> targets = ResolveTargets(ctx, *choice);
    std::erase_if(targets, [](const Target& t) { return !t.found; });
    if (targets.empty()) {
        status = Fail(ctx.err, "no device to watch answered the search", kExitNoReply);
        return std::nullopt;
    }
    return targets;
}

} // namespace

int RunWatch(Context& ctx, const Args& args) {
    std::string error;
    const auto every = ParseSeconds(args.every.value_or(kDefaultEvery), kMinEveryMs, kMaxEveryMs,
                                    "--every", error);
    if (!every)
        return Usage(ctx.err, error);
    int status = kExitAccepted;
    const auto targets = WatchedTargets(ctx, args.target, status);
    if (!targets)
        return status;

    std::mutex printing;
    FleetWatch watch(ctx.engine, [&](const WatchEvent& e) {
        std::lock_guard lock(printing);
        ctx.out << (ctx.json ? DumpJson(EventJson(e)) : PlainLine(e)) << std::endl;
    });
    const DeviceOrigin origin =
        args.target.devices.empty() ? DeviceOrigin::Search : DeviceOrigin::List;
    for (const Target& t : *targets)
        watch.Add(t.device, t.list_text.value_or(""), origin);
    watch.Start(std::chrono::milliseconds(*every));
    platform::WaitForStopRequest();
    watch.Stop();
    return kExitAccepted;
}

} // namespace kx::cli
