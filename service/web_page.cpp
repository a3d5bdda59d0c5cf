#include "service/web_page.h"

#include "service/http_routes.h"
#include "service/http_status.h"
#include "service/request_log.h"
#include "service/web_files.h"

namespace kx::service {
namespace {

constexpr std::string_view kIndex = "/index.html";
// Addresses the page shows views at; each is the page itself.
constexpr std::string_view kPageRoutes[] = {"/", "/device/{ip}", "/tsl"};

// The page loads nothing from elsewhere and runs no inline script or style, so a script that
// got into a device's name or label could neither run nor send anything away; and no other
// site may frame it to trick a click.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; "
    "connect-src 'self'; frame-ancestors 'none'";

// If-None-Match is a list of validators or "*", compared weakly: W/"x" names the same bytes.
bool HoldsCurrent(std::string_view header, std::string_view etag) {
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view tag = Trimmed(header.substr(0, comma));
        header.remove_prefix(comma == std::string_view::npos ? header.size() : comma + 1);
        if (tag.starts_with("W/"))
            tag.remove_prefix(2);
        if (tag == "*" || tag == etag)
            return true;
    }
    return false;
}

// Browsers ask again each time (no-cache) and get 304 while the file is the same, so a service
// that was updated serves its new page at the next load.
void AddPageHeaders(ApiResponse& r) {
    r.headers.emplace_back("Cache-Control", "no-cache");
    r.headers.emplace_back("Content-Security-Policy", std::string(kContentSecurityPolicy));
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    r.headers.emplace_back("Referrer-Policy", "no-referrer");
}

const WebFile* FileAt(std::string_view path) {
    for (const std::string_view route : kPageRoutes)
        if (MatchPath(route, path))
            return FindWebFile(kIndex);
    return FindWebFile(path);
}

ApiResponse FileResponse(const WebFile& file, std::optional<std::string_view> if_none_match) {
    ApiResponse r;
    r.headers.emplace_back("ETag", std::string(file.etag));
    AddPageHeaders(r);
    if (if_none_match && HoldsCurrent(*if_none_match, file.etag)) {
        r.status = kNotModified;
        r.content_type.clear();
        r.summary = "not modified";
        return r;
    }
    r.body = std::string(file.bytes);
    r.content_type = std::string(file.content_type);
    r.summary = std::string(file.path);
    return r;
}

} // namespace

bool IsInterfacePath(std::string_view path) {
    for (const std::string_view root : {"/api", "/metrics"})
        if (path == root || (path.starts_with(root) && path.substr(root.size()).starts_with('/')))
            return true;
    return false;
}

ApiResponse ServeWebPage(std::string_view method, std::string_view path,
                         std::optional<std::string_view> if_none_match) {
    const WebFile* file = FileAt(path);
    if (file == nullptr) {
        ApiResponse r = ErrorResponse(kNotFound, "no such page: " + Printable(path));
        AddPageHeaders(r);
        return r;
    }
    if (method != "GET" && method != "HEAD") {
        ApiResponse r =
            ErrorResponse(kMethodNotAllowed, std::string(method) + " is not allowed here");
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    return FileResponse(*file, if_none_match);
}

} // namespace kx::service
