/*
 * Builds the command-line grammar on a CLI11 app. Global target options bind into `args.target`,
 * and the output flags bind into the returned Grammar. Each subcommand's own arguments bind into
 * fields of Args, and its handler is recorded next to it in `Grammar::subcommands`.
 * `DefineGrammar` is the single entry point: it sets app-wide behaviour first, then calls the
 * Define helpers in a fixed order. Values reach the bound variables only when the app parses, so
 * `args` must outlive parsing. Several subcommands share the same Args fields (code, value, line,
 * text, file, dir), which works because exactly one subcommand is accepted per run.
 */
#include "cli/args.h"

namespace kx::cli {
namespace {

// Repeatable: each occurrence takes one value, so the subcommand that follows is never taken
// for a second address.
void AddRepeatable(CLI::App& app, const char* name, std::vector<std::string>& into,
                   const char* help, const char* type) {
    // `take_all` keeps the value of every occurrence in order instead of only the last, so
    // "--device A --device B" leaves two entries in the vector.
    app.add_option(name, into, help)->expected(1)->type_name(type)->take_all();
}

// Options here go on the top-level app. With fallthrough enabled they are also accepted after the
// subcommand name.
void DefineGlobals(CLI::App& app, Args& args, Grammar& g) {
    TargetSpec& t = args.target;
    // Every target option lands in one TargetSpec, so an action gets the whole selection of
    // devices from `args.target`.
    AddRepeatable(app, "--device", t.devices, "a device's IPv4 address; repeat for several", "IP");
    // The pairing of `--dev-addr` with `--device` is described only in the help text; nothing here
    // compares the two counts.
    AddRepeatable(app, "--dev-addr", t.dev_addrs,
                  "the device's address byte (device type 0xA3): once for every --device, or once "
                  "each; without it the address is asked directly, then by a search",
                  "N");
    app.add_flag("--all", t.all, "every device one search finds");
    AddRepeatable(app, "--to", t.to,
                  "also send the search to this address (a device on another subnet); repeatable",
                  "IP");
    // The 2000 default is only stated in the help. If the option is absent, CLI11 leaves `t.wait`
    // at whatever value it held before parsing.
    app.add_option("--wait", t.wait, "how long a search listens for answers (default 2000)")
        ->type_name("MS");
    // The output flags go into Grammar rather than Args, because Run reads them to build the log
    // sink and Context before any action runs.
    app.add_flag("--json", g.json,
                 "one JSON object per device and a summary, one per line (scan: one array)");
    app.add_flag("--verbose", g.verbose, "write the exchange log lines to standard error");
}

void DefineLink(CLI::App& app, Grammar& g) {
    // scan has no arguments of its own; it works from the global `--to` and `--wait`.
    auto* scan = app.add_subcommand("scan", "search for devices and list them (--to, --wait)");
    g.subcommands.push_back({scan, RunScan});
}

void DefineRaw(CLI::App& app, Args& args, Grammar& g) {
    auto* sv = app.add_subcommand("send-value", "send one command with one value byte");
    // Positionals fill in the order they are added, so send-line-value reads CODE LINE VALUE, and
    // both commands share `args.code` and `args.value`.
    sv->add_option("CODE", args.code, "command code")->required();
    sv->add_option("VALUE", args.value, "value byte")->required();
    g.subcommands.push_back({sv, RunSendValue});

    auto* slv = app.add_subcommand("send-line-value", "send one command with a line and a value");
    slv->add_option("CODE", args.code, "command code")->required();
    slv->add_option("LINE", args.line, "input line byte")->required();
    slv->add_option("VALUE", args.value, "value byte")->required();
    g.subcommands.push_back({slv, RunSendLineValue});
}

void DefineSettings(CLI::App& app, Args& args, Grammar& g) {
    auto* set = app.add_subcommand("set", "send the set command of one configuration field");
    set->add_option("FIELD", args.field, "field name as read prints it")->required();
    set->add_option("VALUE", args.value, "option index; left or right for audio_postion")
        ->required();
    // The input of set is a named option bound to `line_option`, kept apart from `args.line`,
    // which umd-text fills as a positional.
    set->add_option("--line", args.line_option, "input 0..3 of a per-input field")->type_name("N");
    g.subcommands.push_back({set, RunSet});

    auto* umd = app.add_subcommand("umd-text", "set the UMD text of one input");
    umd->add_option("LINE", args.line, "input 0..3")->required();
    umd->add_option("TEXT", args.text, "at most 16 characters")->required();
    g.subcommands.push_back({umd, RunUmdText});

    auto* name = app.add_subcommand("name", "set the device name (one device only)");
    name->add_option("TEXT", args.text, "at most 16 characters")->required();
    g.subcommands.push_back({name, RunName});

    auto* custom = app.add_subcommand("custom", "save the device's settings to custom slot 1 or 2");
    custom->add_option("SLOT", args.slot, "1 or 2")->required();
    g.subcommands.push_back({custom, RunCustom});

    auto* net =
        app.add_subcommand("network", "write the device's network settings (one device only)");
    net->add_option("IP", args.ip, "new address")->required();
    net->add_option("MASK", args.mask, "subnet mask")->required();
    net->add_option("GATEWAY", args.gateway, "gateway")->required();
    g.subcommands.push_back({net, RunNetwork});
}

void DefineTransfer(CLI::App& app, Args& args, Grammar& g) {
    auto* read = app.add_subcommand(
        "read", "print each device's configuration as JSON (report lines on standard error)");
    g.subcommands.push_back({read, RunRead});

    auto* save = app.add_subcommand("save-settings",
                                    "read one device and save its settings file (one device only)");
    save->add_option("--file", args.file, "settings file (default userSettings_kx7214.ini)")
        ->type_name("PATH");
    g.subcommands.push_back({save, RunSaveSettings});

    auto* apply = app.add_subcommand(
        "apply", "read each device, then send it a settings file or the defaults as a whole");
    // CLI11 refuses `--file` together with `--defaults` as a parse error. Since neither is
    // required, apply with neither option still parses, and RunApply decides what that means.
    auto* file = apply->add_option("--file", args.file, "settings file to send")->type_name("PATH");
    auto* defaults = apply->add_flag("--defaults", args.defaults, "send the defaults");
    file->excludes(defaults);
    g.subcommands.push_back({apply, RunApply});
}

void DefineBackup(CLI::App& app, Args& args, Grammar& g) {
    auto* backup = app.add_subcommand(
        "backup", "read each device and write its settings file into DIR, with fleet.json");
    backup->add_option("DIR", args.dir, "folder of the backup (made when missing)")->required();
    g.subcommands.push_back({backup, RunBackup});

    auto* restore = app.add_subcommand(
        "restore", "read each device, then send it its own file from a backup (by address, or "
                   "by name); without --device or --all, every device of the backup");
    restore->add_option("DIR", args.dir, "folder of the backup")->required();
    // `--by-name` only sets a flag; the matching itself happens in RunRestore.
    restore->add_flag("--by-name", args.by_name,
                      "match devices to files by name (without --device: every device found)");
    g.subcommands.push_back({restore, RunRestore});
}

void DefineWatch(CLI::App& app, Args& args, Grammar& g) {
    auto* watch = app.add_subcommand(
        "watch", "read each device every few seconds and print a line for each device found, "
                 "online, offline or changed elsewhere, until interrupted; without --device or "
                 "--all, every device a search finds");
    watch->add_option("--every", args.every, "seconds between reads (default 10)")->type_name("S");
    // The third member sets `until_stopped`, which makes RunParsed call CatchStopRequests before
    // the engine starts; watch is the only subcommand marked that way here.
    g.subcommands.push_back({watch, RunWatch, true});
}

// Shown after the option list in help output. The exit statuses it lists are returned by the
// actions and by Usage, so a change there has to be copied into this text by hand.
constexpr const char* kFooter =
    "Every command that sends prints one line per device, tab-separated: address, list text, what "
    "was sent, outcome (accepted, refused, no answer, not sent), status byte, round-trip time; "
    "then "
    "a summary line. --json prints each as one JSON object a line. read prints the configurations "
    "as JSON and its lines on standard error. watch prints one line per event, tab-separated: "
    "time, "
    "address, list text, event (found, online, offline, config), and for config who made the "
    "change and each changed field as old -> new; --json prints one JSON object a line; it ends "
    "with status 0 when interrupted.\n"
    "Numbers are decimal or 0x-hex.\n"
    "Exit status: 0 every device accepted, 1 a device refused, 2 a device did not answer or none "
    "was found, 64 bad usage, 66 settings file or backup missing or unreadable, 69 port 7000 in "
    "use by another program, 73 settings file or backup not written.";

} // namespace

Grammar DefineGrammar(CLI::App& app, Args& args) {
    Grammar g;
    // The footer and fallthrough are set before any subcommand is added, because CLI11 copies such
    // settings into a subcommand when it is created.
    app.footer(kFooter);
    // Exactly one subcommand: none, or two, is a parse error that Run reports through Usage.
    app.require_subcommand(1);
    // Global options may also follow the subcommand.
    app.fallthrough();
    DefineGlobals(app, args, g);
    // Definition order decides the order of `g.subcommands`; RunParsed picks the first entry whose
    // app reports it was parsed.
    DefineLink(app, g);
    DefineRaw(app, args, g);
    DefineSettings(app, args, g);
    DefineTransfer(app, args, g);
    DefineBackup(app, args, g);
    DefineWatch(app, args, g);
    return g;
}

} // namespace kx::cli
