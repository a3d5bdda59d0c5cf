#pragma once
// The devices a facility names for the service beyond what a search lists: devices behind a
// router the broadcast does not cross, and fleets larger than one search's list.
//
//   # studio A
//   192.0.2.20
//   192.0.2.21   # the spare
//
// One address a line; '#' starts a comment; blank lines are skipped.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::service {

// One device's own address: a dotted quad that is not 0.0.0.0, a broadcast or a multicast
// group (a request sent there would reach every device or none).
std::optional<std::uint32_t> ParseListedDevice(std::string_view text);

// The addresses in the file's order, each once. On failure `error` names the line, e.g.
// devices.txt:3: "192.0.2" is not a device address (a dotted quad such as 192.0.2.20).
std::optional<std::vector<std::uint32_t>>
ParseDevicesFile(std::string_view text, const std::string& name, std::string& error);
std::optional<std::vector<std::uint32_t>> LoadDevicesFile(const std::filesystem::path& path,
                                                          std::string& error);

} // namespace kx::service
