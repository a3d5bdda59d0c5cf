/*
 * Parses and checks the mapping JSON into entries, each tying a TSL display to one device's label
 * line, then matches incoming TSL updates against them. Each entry is read by helpers that throw
 * Error with a path such as displays[2].tsl. ParseDisplayMap catches that into `error`, so one bad
 * entry rejects the whole map. After the entries, the targets are checked for duplicates and the
 * optional sender list is read. Match and Hears are the lookups used once the map has loaded.
 */
#include "service/display_map.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "model/json_check.h"
#include "model/record.h"
#include "service/dotted_quad.h"
#include "service/tsl_v31.h"

namespace kx::service {
namespace {

using nlohmann::json;

constexpr std::uint8_t kColourCount = 16;
// Yellow: the nearest of the device's label colours to amber.
constexpr std::uint8_t kDefaultAmber = 6;

using json_check::Error;
using json_check::IntegerAt;
using json_check::OnlyKeys;

// A tsl object holding "address" is read as v3.1 and must hold nothing else, so {"address": 3,
// "index": 1} is refused; anything else is read as v5.0 with screen and index.
void ReadTslKey(const json& tsl, DisplayEntry& entry, const std::string& where) {
    const std::string at = where + ".tsl";
    if (tsl.is_object() && tsl.contains("address")) {
        OnlyKeys(tsl, {"address"}, at);
        entry.version = TslVersion::V31;
        entry.index = static_cast<std::uint16_t>(IntegerAt(tsl, "address", tsl31::kMaxAddress, at));
        return;
    }
    OnlyKeys(tsl, {"screen", "index"}, at);
    entry.version = TslVersion::V50;
    // 0xFFFF addresses every display in a message, so it cannot name one here.
    entry.screen = tsl.contains("screen")
                       ? static_cast<std::uint16_t>(IntegerAt(tsl, "screen", kTslEvery - 1, at))
                       : 0;
    entry.index = static_cast<std::uint16_t>(IntegerAt(tsl, "index", kTslEvery - 1, at));
}

// No "tally" key gives nothing; with one, "idle" is read and "amber" falls back to kDefaultAmber
// when left out, each limited to 0 to 15.
std::optional<TallyColours> ReadTally(const json& entry, const std::string& where) {
    const auto it = entry.find("tally");
    if (it == entry.end())
        return std::nullopt;
    const std::string at = where + ".tally";
    OnlyKeys(*it, {"idle", "amber"}, at);
    TallyColours colours;
    colours.idle = static_cast<std::uint8_t>(IntegerAt(*it, "idle", kColourCount - 1, at));
    colours.amber = it->contains("amber")
                        ? static_cast<std::uint8_t>(IntegerAt(*it, "amber", kColourCount - 1, at))
                        : kDefaultAmber;
    return colours;
}

// The keys are checked first, so a misspelt key is named before any value is read; the device must
// be a single host address, and the line must be below kLineCount.
DisplayEntry ReadEntry(const json& item, const std::string& where) {
    OnlyKeys(item, {"tsl", "device", "line", "tally"}, where);
    DisplayEntry entry;
    // Checked before item["tsl"], because indexing a const json requires the key to exist.
    if (!item.contains("tsl"))
        throw Error{where + ": \"tsl\" is missing"};
    ReadTslKey(item["tsl"], entry, where);
    const std::string device = json_check::TextAt(item, "device", where);
    const auto ip = ParseDeviceIp(device);
    if (!ip)
        throw Error{where + ": \"device\" \"" + device +
                    "\" is not a device address (a dotted quad such as 192.168.1.20)"};
    entry.device_ip = *ip;
    entry.line = static_cast<std::uint8_t>(IntegerAt(item, "line", kLineCount - 1, where));
    entry.tally = ReadTally(item, where);
    return entry;
}

bool SameTarget(const DisplayEntry& a, const DisplayEntry& b) {
    return a.device_ip == b.device_ip && a.line == b.line;
}

// Two displays writing one label would overwrite each other at random.
void CheckTargetsUnique(const std::vector<DisplayEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (SameTarget(entries[i], entries[j]))
                throw Error{"displays[" + std::to_string(i) + "]: device " +
                            DottedQuad(entries[i].device_ip) + " line " +
                            std::to_string(entries[i].line) + " is already driven by displays[" +
                            std::to_string(j) + "]"};
}

// An empty list would hear nobody: every label would be dropped without a word, which is
// never what a mapping is written for.
std::optional<std::vector<std::uint32_t>> ReadSenders(const json& doc) {
    const auto it = doc.find("senders");
    if (it == doc.end())
        return std::nullopt;
    if (!it->is_array() || it->empty())
        throw Error{"\"senders\" must be a list of one or more addresses (leave it out to hear "
                    "every host)"};
    std::vector<std::uint32_t> senders;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& item = (*it)[i];
        // A non-string item, or a string that is not a single host address, is reported with its
        // JSON text, e.g. senders[1]: 42 is not a host address.
        const auto ip = item.is_string() ? ParseDeviceIp(item.get<std::string>()) : std::nullopt;
        if (!ip)
            throw Error{"senders[" + std::to_string(i) + "]: " + item.dump() +
                        " is not a host address (a dotted quad such as 192.0.2.10)"};
        senders.push_back(*ip);
    }
    return senders;
}

// Versions never cross. A v3.1 entry matches on address alone, a v5.0 entry on screen and index,
// where 0xFFFF in the update stands for any: screen 0xFFFF with index 4 reaches index 4 on every
// screen.
bool Matches(const DisplayEntry& e, const TslUpdate& u) {
    if (e.version != u.version)
        return false;
    if (u.version == TslVersion::V31)
        return e.index == u.index;
    return (u.screen == kTslEvery || u.screen == e.screen) &&
           (u.index == kTslEvery || u.index == e.index);
}

} // namespace

// The pointers point into entries and stay valid only while the map is neither changed nor moved.
std::vector<const DisplayEntry*> DisplayMap::Match(const TslUpdate& update) const {
    std::vector<const DisplayEntry*> hits;
    for (const auto& e : entries)
        if (Matches(e, update))
            hits.push_back(&e);
    return hits;
}

bool DisplayMap::Hears(std::uint32_t sender_ip) const {
    // Without a senders list every host is heard; with one, only an exact address in it is heard.
    return !senders || std::find(senders->begin(), senders->end(), sender_ip) != senders->end();
}

std::optional<DisplayMap> ParseDisplayMap(std::string_view json_text, std::string& error) {
    // Parsing with exceptions off gives a discarded value on bad JSON instead of throwing.
    const json doc = json::parse(json_text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    try {
        OnlyKeys(doc, {"displays", "senders"}, "the mapping");
        const auto displays = doc.find("displays");
        if (displays == doc.end() || !displays->is_array())
            throw Error{"\"displays\" must be a list of displays"};
        DisplayMap map;
        for (std::size_t i = 0; i < displays->size(); ++i)
            map.entries.push_back(ReadEntry((*displays)[i], "displays[" + std::to_string(i) + "]"));
        // Runs after every entry is read, so a bad entry is reported before a duplicate target.
        CheckTargetsUnique(map.entries);
        map.senders = ReadSenders(doc);
        return map;
    } catch (const Error& e) {
        error = e.message;
        return std::nullopt;
    }
}

std::optional<DisplayMap> LoadDisplayMap(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    auto map = ParseDisplayMap(text.str(), error);
    // Parse errors get the path in front, e.g. displays.json: displays[2]: followed by the
    // message.
    if (!map)
        error = path.string() + ": " + error;
    return map;
}

} // namespace kx::service
