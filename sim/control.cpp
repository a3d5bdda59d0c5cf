/*
 * Parses one text command and applies it to a DeviceHost's simulated devices, returning a one-line
 * answer. Dispatch picks a handler by the first word, and each handler consumes the rest word by
 * word through NextWord and the parsers below, which throw Failure on bad input. RunControlCommand
 * turns a Failure into an "error: ..." line.
 */
#include "sim/control.h"

#include <charconv>
#include <optional>
#include <vector>

#include "link/commands.h"
#include "platform/socket.h"
#include "platform/text.h"

namespace kx::sim {
namespace {

constexpr int kLines = 4;
// Only spaces and tabs separate words.
constexpr std::string_view kSpace = " \t";

// Every handler parses all its words before touching a device, so a Failure leaves the devices
// unchanged.
struct Failure {
    std::string what;
};

// The next word of `rest`, which then holds what follows it.
std::string_view NextWord(std::string_view& rest) {
    // min maps npos to size, so a rest of blanks gives an empty word; "  set x" gives "set" and
    // leaves " x".
    const std::size_t start = std::min(rest.find_first_not_of(kSpace), rest.size());
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find_first_of(kSpace), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

std::string_view Required(std::string_view& rest, std::string_view what) {
    const std::string_view word = NextWord(rest);
    if (word.empty())
        throw Failure{"missing " + std::string(what)};
    return word;
}

// A text argument: everything after the one blank that separates it.
std::string_view TextRest(std::string_view rest) {
    if (!rest.empty() && kSpace.find(rest.front()) != std::string_view::npos)
        rest.remove_prefix(1);
    return rest;
}

// Takes rest by value and only checks that nothing but blanks remains.
void NoMore(std::string_view rest) {
    if (const std::string_view extra = NextWord(rest); !extra.empty())
        throw Failure{"unexpected \"" + std::string(extra) + "\""};
}

unsigned Number(std::string_view word, unsigned limit, std::string_view what) {
    unsigned value = 0;
    // The whole word must parse, so "3x" or an overflowing value fails; with limit 4, "7" gives
    // "line takes 0..3: 7".
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || value >= limit)
        throw Failure{std::string(what) + " takes 0.." + std::to_string(limit - 1) + ": " +
                      std::string(word)};
    return value;
}

std::uint32_t Address(std::string_view word) {
    const std::uint32_t ip = platform::InetAddr(std::string(word).c_str());
    if (ip == 0xFFFFFFFFu)
        throw Failure{"not an IPv4 address: " + std::string(word)};
    return ip;
}

// Both ends are inclusive, and the defaults span every address, which is what all means.
struct Range {
    std::uint32_t first = 0;
    std::uint32_t last = 0xFFFFFFFFu;
};

Range ParseTarget(std::string_view word) {
    if (word == "all")
        return {};
    const std::size_t dash = word.find('-');
    if (dash == std::string_view::npos)
        return {Address(word), Address(word)};
    const Range r{Address(word.substr(0, dash)), Address(word.substr(dash + 1))};
    if (r.last < r.first)
        throw Failure{"range ends before it starts: " + std::string(word)};
    return r;
}

// Every device whose current address lies in one of the targets, each once.
std::vector<SimDevice*> Targets(DeviceHost& host, std::string_view rest) {
    std::vector<Range> ranges;
    for (std::string_view w = NextWord(rest); !w.empty(); w = NextWord(rest))
        ranges.push_back(ParseTarget(w));
    if (ranges.empty())
        throw Failure{"missing address, FIRST-LAST range or all"};
    std::vector<SimDevice*> out;
    // The break keeps each device once even when ranges overlap; the order follows host.Devices(),
    // not the targets.
    for (SimDevice* d : host.Devices())
        for (const Range& r : ranges)
            if (d->Ip() >= r.first && d->Ip() <= r.last) {
                out.push_back(d);
                break;
            }
    // A match of no device is an error, not "ok 0".
    if (out.empty())
        throw Failure{"no device there"};
    return out;
}

// Compares each device's current address, which may differ from the one it started with.
SimDevice& DeviceAt(DeviceHost& host, std::string_view word) {
    const std::uint32_t ip = Address(word);
    for (SimDevice* d : host.Devices())
        if (d->Ip() == ip)
            return *d;
    throw Failure{"no device at " + std::string(word)};
}

// The configuration JSON's name of a setting; the record's older spellings (umd_postion ...)
// are taken too.
const CommandInfo& Setting(std::string_view field) {
    const CommandInfo* info = FindSetting(field);
    // Retried only for an unknown name, with the first "_position" (9 characters) spelled
    // "_postion": umd_position becomes umd_postion.
    if (const std::size_t at = field.find("_position"); info == nullptr && at != field.npos)
        info = FindSetting(std::string(field.substr(0, at)) + "_postion" +
                           std::string(field.substr(at + 9)));
    if (info == nullptr)
        throw Failure{"no setting named " + std::string(field)};
    return *info;
}

std::string Quiet(DeviceHost& host, std::string_view rest, bool silent) {
    const std::vector<SimDevice*> devices = Targets(host, rest);
    for (SimDevice* d : devices)
        d->silent = silent;
    return "ok " + std::to_string(devices.size()) + (silent ? " silenced" : " awake");
}

std::string Set(DeviceHost& host, std::string_view rest) {
    SimDevice& device = DeviceAt(host, Required(rest, "address"));
    const CommandInfo& info = Setting(Required(rest, "setting"));
    std::size_t at = info.block_offset;
    if (info.PerLine())
        at += info.block_stride * Number(Required(rest, "line"), kLines, "line");
    // Values run 0..option_count-1, and the field's name labels the error.
    const auto value = static_cast<std::uint8_t>(
        Number(Required(rest, "value"), info.option_count, std::string(info.field)));
    // A device-wide setting given a line, as in set IP output_layout 2 0, fails here on "0".
    NoMore(rest);
    device.EditConfig([&](DeviceConfig& c) { c.At(at) = value; });
    return "ok";
}

std::string Umd(DeviceHost& host, std::string_view rest) {
    SimDevice& device = DeviceAt(host, Required(rest, "address"));
    const int line = static_cast<int>(Number(Required(rest, "line"), kLines, "line"));
    // The rest of the line is the text, so there is no NoMore check; an empty rest sets an empty
    // text.
    const std::u16string text = platform::Utf8ToUtf16(TextRest(rest));
    device.EditConfig([&](DeviceConfig& c) { c.SetUmdText(line, text); });
    return "ok";
}

std::string Name(DeviceHost& host, std::string_view rest) {
    SimDevice& device = DeviceAt(host, Required(rest, "address"));
    // The UTF-8 text is converted through UTF-16 to the ANSI bytes that SetName stores.
    const std::string name = platform::WideToAnsi(platform::Utf8ToUtf16(TextRest(rest)));
    device.EditConfig([&](DeviceConfig& c) { c.SetName(name); });
    return "ok";
}

std::string Dispatch(DeviceHost& host, std::string_view rest) {
    // An empty line reaches the unknown-command answer with an empty name.
    const std::string_view command = NextWord(rest);
    if (command == "silence" || command == "wake")
        return Quiet(host, rest, command == "silence");
    if (command == "set")
        return Set(host, rest);
    if (command == "umd")
        return Umd(host, rest);
    if (command == "name")
        return Name(host, rest);
    throw Failure{"unknown command \"" + std::string(command) +
                  "\" (silence, wake, set, umd, name)"};
}

} // namespace

// Only Failure is caught; other exceptions propagate.
std::string RunControlCommand(DeviceHost& host, std::string_view line) {
    // A line typed on a Windows console, or sent by a script that writes CRLF.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    try {
        return Dispatch(host, line);
    } catch (const Failure& f) {
        return "error: " + f.what;
    }
}

} // namespace kx::sim
