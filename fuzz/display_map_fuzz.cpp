// The mapping file is written by hand and read once at start: whatever it holds, it is either
// refused with a message or gives a map whose every entry the TSL messages can reach.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/commands.h"
#include "model/record.h"
#include "service/display_map.h"
#include "service/tsl_v31.h"

namespace {

using kx::service::DisplayEntry;
using kx::service::TslUpdate;
using kx::service::TslVersion;

bool InRange(const DisplayEntry& e) {
    const bool tsl_ok =
        e.version == TslVersion::V31
            ? e.screen == 0 && e.index <= kx::service::tsl31::kMaxAddress
            : e.screen != kx::service::kTslEvery && e.index != kx::service::kTslEvery;
    // The tally colours the label's background.
    const std::uint8_t colours = kx::FindSetting("umd_back_color")->option_count;
    const bool tally_ok = !e.tally || (e.tally->idle < colours && e.tally->amber < colours);
    return tsl_ok && e.line < kx::kLineCount && tally_ok;
}

// A message naming an entry's display reaches it, and so does one to every display.
bool Reachable(const kx::service::DisplayMap& map, const DisplayEntry& e) {
    TslUpdate own{e.version, e.screen, e.index, std::nullopt, kx::service::Tally::Off};
    TslUpdate every = own;
    if (e.version == TslVersion::V50)
        every.screen = every.index = kx::service::kTslEvery;
    for (const TslUpdate& u : {own, every}) {
        bool hit = false;
        for (const DisplayEntry* m : map.Match(u))
            hit = hit || m == &e;
        if (!hit)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536)
        return 0;
    std::string error;
    const auto map = kx::service::ParseDisplayMap(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!map) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (const DisplayEntry& e : map->entries)
        if (!InRange(e) || !Reachable(*map, e))
            __builtin_trap();
    return 0;
}
