#pragma once
// The web control page: its files, and index.html at each of the page's own addresses (the page
// finds its view from the address, so a bookmark or a reload of /device/127.0.0.2 works).
#include <optional>
#include <string_view>

#include "service/api.h"

namespace kx::service {

// Paths of the interface (/api, /metrics) rather than of the page; these keep every check.
bool IsInterfacePath(std::string_view path);

// The answer to a request for a path outside the interface. `if_none_match` is the request's
// If-None-Match header: a browser that holds the current file is told 304.
ApiResponse ServeWebPage(std::string_view method, std::string_view path,
                         std::optional<std::string_view> if_none_match);

} // namespace kx::service
