/*
 * Holds the fixed table of routes and the helpers used with it. MatchPath compares a {name}
 * pattern with a decoded path segment by segment and collects the parameter values. MediaType
 * reduces a Content-Type value to its bare lower-case type. RefusedBodyType compares that type
 * with what the route's RouteBody allows. Nothing here decodes the path.
 */
#include "service/http_routes.h"

#include <array>
#include <cctype>

namespace kx::service {
namespace {

// The table has static storage, so the span that Routes() returns stays valid for the whole
// program. "/api/v1/devices" and "/api/v1/devices/{ip}" have different segment counts, so they
// never both match one path.
constexpr std::array kRoutes = {
    Route{"GET", "/api/v1/openapi.json", &Api::OpenApi},
    Route{"GET", "/api/v1/devices", &Api::ListDevices},
    Route{"GET", "/api/v1/devices/{ip}", &Api::ReadDevice},
    Route{"PUT", "/api/v1/devices/{ip}/settings/{field}", &Api::PutSetting, RouteBody::Json},
    Route{"PUT", "/api/v1/devices/{ip}/umd/{line}/text", &Api::PutUmdText, RouteBody::Json},
    Route{"PUT", "/api/v1/devices/{ip}/name", &Api::PutName, RouteBody::Json},
    Route{"POST", "/api/v1/devices/{ip}/apply", &Api::PostApply, RouteBody::JsonOrSettingsText},
    Route{"POST", "/api/v1/devices/{ip}/custom/{slot}", &Api::PostCustom},
    Route{"PUT", "/api/v1/devices/{ip}/network", &Api::PutNetwork, RouteBody::Json},
    Route{"GET", "/api/v1/tsl", &Api::ListTsl},
    Route{"GET", "/api/v1/events", &Api::EventStream},
    Route{"GET", "/metrics", &Api::Scrape},
};

// Splits "/a/b" into "a", "b"; an empty segment ("//", a trailing "/") stays empty.
std::vector<std::string_view> Segments(std::string_view path) {
    // A path without a leading '/' gives no segments, and MatchPath treats that as no match.
    // "/a//b/" gives "a", "", "b", "".
    std::vector<std::string_view> out;
    if (!path.starts_with('/'))
        return out;
    path.remove_prefix(1);
    for (;;) {
        const std::size_t slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            return out;
        path.remove_prefix(slash + 1);
    }
}

// An all-blank or empty text gives an empty view. "  text/plain\t" gives "text/plain".
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::span<const Route> Routes() {
    return kRoutes;
}

std::optional<std::vector<std::string>> MatchPath(std::string_view pattern, std::string_view path) {
    const auto want = Segments(pattern);
    const auto have = Segments(path);
    if (have.empty() || want.size() != have.size())
        return std::nullopt;
    std::vector<std::string> params;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i].starts_with('{') && !have[i].empty())
            params.emplace_back(have[i]);
        else if (want[i] != have[i])
            return std::nullopt;
    }
    return params;
}

// "Application/JSON; charset=utf-8" becomes "application/json". An empty header gives "".
std::string MediaType(std::string_view content_type) {
    std::string type(Trimmed(content_type.substr(0, content_type.find(';'))));
    for (char& c : type)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

// A route without a body takes any label, and application/json is taken everywhere. text/plain is
// taken only for JsonOrSettingsText. So a Json route that is sent text/plain gets the first
// message.
std::optional<std::string> RefusedBodyType(RouteBody body, std::string_view media_type) {
    if (body == RouteBody::None || media_type == "application/json" ||
        (body == RouteBody::JsonOrSettingsText && media_type == "text/plain"))
        return std::nullopt;
    return body == RouteBody::Json
               ? "send the body with Content-Type: application/json"
               : "send the body with Content-Type: application/json, or text/plain for a "
                 "settings file's text";
}

} // namespace kx::service
