#pragma once
// The web page's files, compiled into the service at build time from the web/ folder.
#include <span>
#include <string_view>

namespace kx::service {

struct WebFile {
    std::string_view path;         // "/index.html": the URL path it is served at
    std::string_view content_type; // from its extension
    std::string_view etag;         // a strong validator, quoted, from a hash of the bytes
    std::string_view bytes;
};

std::span<const WebFile> WebFiles();
// The file served at `path`, or null.
const WebFile* FindWebFile(std::string_view path);

} // namespace kx::service
