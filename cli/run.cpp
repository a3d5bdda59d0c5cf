#include "cli/run.h"

#include <algorithm>

#include "cli/args.h"
#include "cli/exit_status.h"
#include "platform/log.h"
#include "platform/stop_request.h"

namespace kx::cli {
namespace {

// Puts the previous log sink back when the run ends, so an in-process caller keeps its own.
class LogSinkScope {
public:
    explicit LogSinkScope(platform::LogSink sink) : m_old(platform::SetLogSink(std::move(sink))) {}
    ~LogSinkScope() { platform::SetLogSink(std::move(m_old)); }
    LogSinkScope(const LogSinkScope&) = delete;
    LogSinkScope& operator=(const LogSinkScope&) = delete;

private:
    platform::LogSink m_old;
};

platform::LogSink SinkFor(bool verbose, std::ostream& err) {
    if (!verbose)
        return {};
    return [&err](std::string_view line) {
        err << line;
        err.flush();
    };
}

// CLI11's messages, kept to one line.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

int RunParsed(const Grammar& grammar, const Args& args, std::ostream& out, std::ostream& err) {
    const auto sub = std::ranges::find_if(grammar.subcommands,
                                          [](const Subcommand& s) { return s.app->parsed(); });
    if (sub == grammar.subcommands.end())
        return Usage(err, "a subcommand is required");
    // Before the engine's thread starts, so that only the waiting thread takes Ctrl+C and the
    // command can end its reads before it returns.
    if (sub->until_stopped)
        platform::CatchStopRequests();
    LogSinkScope log(SinkFor(grammar.verbose, err));
    CliView view(err);
    CKX7214Session session(view);
    session.Publish();
    session.StartWinsock();
    FleetEngine engine;
    Context ctx{session, view, engine, out, err, grammar.json};
    return sub->action(ctx, args);
}

} // namespace

int Run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Control a KX7214 quad-view multiviewer over UDP port 7000.", "kx7214ctl"};
    Args args;
    const Grammar grammar = DefineGrammar(app, args);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e, out, err);
        return Usage(err, OneLine(e.what()));
    }
    return RunParsed(grammar, args, out, err);
}

} // namespace kx::cli
