#pragma once
// The resources of the HTTP interface and the handler of each.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "service/api.h"

namespace kx::service {

// What a route's body must be labelled as. A browser sends text/plain and form bodies to any
// address without asking first, so a JSON body in either is refused rather than read.
enum class RouteBody { None, Json, JsonOrSettingsText };

struct Route {
    std::string_view method;
    // Literal segments and {name} segments, each of which matches one non-empty segment.
    std::string_view path;
    ApiResponse (Api::*handler)(const ApiRequest&, const Api::Params&);
    RouteBody body = RouteBody::None;
};

std::span<const Route> Routes();

// The {name} segments' values in order, or nothing when the path does not fit the pattern.
std::optional<std::vector<std::string>> MatchPath(std::string_view pattern, std::string_view path);

// The text without the spaces and tabs around it, as header values and their parts are read.
std::string_view Trimmed(std::string_view text);
// The media type of a Content-Type value, in lower case and without its parameters.
std::string MediaType(std::string_view content_type);
// Why a body labelled `media_type` is refused for the route, or nothing when it is taken.
std::optional<std::string> RefusedBodyType(RouteBody body, std::string_view media_type);

} // namespace kx::service
