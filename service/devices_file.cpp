/*
 * Reads the devices list. The text is split into lines, comments and blanks are stripped, and each
 * address is checked as a single device host. The first occurrence of each address is kept, and
 * the first bad line is reported by file name and line number.
 */
#include "service/devices_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "service/dotted_quad.h"

namespace kx::service {
namespace {

// Cuts spaces, tabs and carriage returns from both ends, so CRLF files parse; an all-blank line
// gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsGroupAddress(std::uint32_t ip) {
    return ip >> 28 >= 0xE; // multicast 224/4 and the reserved 240/4
}

} // namespace

std::optional<std::uint32_t> ParseListedDevice(std::string_view text) {
    const auto ip = ParseDeviceIp(text);
    if (!ip || IsGroupAddress(*ip))
        return std::nullopt;
    return ip;
}

std::optional<std::vector<std::uint32_t>>
ParseDevicesFile(std::string_view text, const std::string& name, std::string& error) {
    std::vector<std::uint32_t> devices;
    int number = 0;
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        // Drops the line and its newline; the min keeps a last line without a newline from
        // overrunning the text.
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        ++number;
        const std::string_view address = Trimmed(line.substr(0, line.find('#')));
        if (address.empty())
            continue;
        const auto ip = ParseListedDevice(address);
        if (!ip) {
            error = name + ":" + std::to_string(number) + ": \"" + std::string(address) +
                    "\" is not a device address (a dotted quad such as 192.0.2.20)";
            return std::nullopt;
        }
        // A repeated address is skipped without a word and keeps its first position.
        if (std::find(devices.begin(), devices.end(), *ip) == devices.end())
            devices.push_back(*ip);
    }
    return devices;
}

std::optional<std::vector<std::uint32_t>> LoadDevicesFile(const std::filesystem::path& path,
                                                          std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    return ParseDevicesFile(text, path.string(), error);
}

} // namespace kx::service
