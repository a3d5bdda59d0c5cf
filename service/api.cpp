/*
 * Turns an ApiRequest into an ApiResponse. Handle picks the route by method and path and calls its
 * member handler. Handlers that touch a device go through OnDevice, which checks the address and
 * takes a place in the per-device queue, and in the shared lookup queue for an address not yet
 * known, before the device is found and the exchanges run. Write results become JSON bodies whose
 * HTTP status mirrors the outcome. Exceptions that escape a handler are turned into 400 or 500
 * responses by Handle.
 */
#include "service/api.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/interfaces.h"
#include "service/dotted_quad.h"
#include "service/http_routes.h"
#include "service/http_status.h"
#include "service/request_body.h"
#include "service/request_log.h"

namespace kx::service {
namespace {

// A queue this short empties within a few exchange deadlines.
constexpr const char* kRetryAfterSeconds = "1";
// A question to an address takes at most the search's 2 s.
constexpr const char* kLookupRetryAfterSeconds = "2";
constexpr std::uint32_t kAnyAddress = 0; // the lookups' one queue

// NotSent is handled by WriteResponse before this is reached; here it shares the 503 with any
// value outside the switch.
int StatusOf(FleetOutcome outcome) {
    switch (outcome) {
    case FleetOutcome::Accepted:
        return kOk;
    case FleetOutcome::Refused:
        return kConflict;
    case FleetOutcome::NoAnswer:
        return kGatewayTimeout;
    case FleetOutcome::NotSent:
        break;
    }
    return kServiceUnavailable;
}

// Multicast (224/4), the reserved 240/4 and the limited broadcast reach no single device, and
// neither does the broadcast address of a network this machine is on.
bool IsGroupAddress(std::uint32_t ip) {
    if (ip >> 28 >= 0xE)
        return true;
    // The directed broadcast addresses are asked for anew on each call.
    const std::vector<std::uint32_t> broadcasts = platform::DirectedBroadcastAddresses();
    return std::find(broadcasts.begin(), broadcasts.end(), ip) != broadcasts.end();
}

ApiResponse TooMany(int status, const std::string& message, const char* retry_after) {
    ApiResponse r = ErrorResponse(status, message);
    r.headers.emplace_back("Retry-After", retry_after);
    return r;
}

// The methods of the routes whose path fits, for a 405's Allow header.
std::string AllowedMethods(std::string_view path) {
    std::string allowed;
    for (const Route& r : Routes())
        if (MatchPath(r.path, path))
            allowed += (allowed.empty() ? "" : ", ") + std::string(r.method);
    return allowed;
}

} // namespace

std::string JsonText(const nlohmann::ordered_json& doc, int indent) {
    return doc.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

ApiResponse ErrorResponse(int status, const std::string& message) {
    ApiResponse r;
    r.status = status;
    r.body = JsonText({{"error", message}});
    r.summary = message;
    return r;
}

ApiResponse NotSentResponse(const JobResult& result) {
    // Keeps the 503 status and the summary from ErrorResponse and only widens the body with the
    // outcome word.
    ApiResponse r = ErrorResponse(kServiceUnavailable, result.problem);
    r.body = JsonText({{"error", result.problem}, {"outcome", OutcomeWord(result.outcome)}});
    return r;
}

ApiResponse WriteResponse(const JobResult& result) {
    // The request never reached the device: that is no answer from it, and no success.
    if (result.outcome == FleetOutcome::NotSent)
        return NotSentResponse(result);
    ApiResponse r;
    r.status = StatusOf(result.outcome);
    nlohmann::ordered_json body{{"outcome", OutcomeWord(result.outcome)},
                                {"status", result.status},
                                {"ms", result.round_trip_ms}};
    // Like every other error, with a message a person can read.
    if (result.outcome == FleetOutcome::Refused)
        body["error"] = "the device refused it with status " + std::to_string(result.status) +
                        " (not under PC control, or it does not take the value)";
    else if (result.outcome == FleetOutcome::NoAnswer)
        body["error"] =
            "the device did not answer within " + std::to_string(result.round_trip_ms) + " ms";
    r.body = JsonText(body);
    r.summary = ResultText(result);
    return r;
}

Api::Api(DevicePort& port, LabelSender* labels, EventHub& events, const Metrics& metrics,
         const TslDisplays* displays, int queue_per_device, int lookups_at_once)
    : m_port(port), m_labels(labels), m_events(events), m_metrics(metrics), m_displays(displays),
      m_admission(queue_per_device), m_lookups(lookups_at_once) {}

ApiResponse Api::Handle(const ApiRequest& request) {
    try {
        // Routes are tried in their listed order, and the first whose method and path both fit
        // wins. A path that fits under another method only counts toward the 405 below.
        for (const Route& r : Routes()) {
            if (r.method != request.method)
                continue;
            const auto params = MatchPath(r.path, request.path);
            if (!params)
                continue;
            ApiRequest typed = request;
            // The Content-Type is reduced by MediaType before RefusedBodyType judges it, and the
            // handler sees the same reduced value.
            typed.content_type = MediaType(request.content_type);
            if (auto why = RefusedBodyType(r.body, typed.content_type))
                return ErrorResponse(kUnsupportedMediaType, *why);
            return (this->*r.handler)(typed, *params);
        }
        const std::string allowed = AllowedMethods(request.path);
        if (allowed.empty())
            return ErrorResponse(kNotFound, "no such resource: " + Printable(request.path));
        ApiResponse r = ErrorResponse(kMethodNotAllowed, request.method + " is not allowed here");
        r.headers.emplace_back("Allow", allowed);
        return r;
    } catch (const BodyError& e) {
        return ErrorResponse(kBadRequest, e.message);
    } catch (const std::exception& e) {
        return ErrorResponse(kInternalError, std::string("internal error: ") + e.what());
    }
}

ApiResponse Api::OnDevice(const std::string& ip_text,
                          const std::function<ApiResponse(std::uint32_t ip)>& exchanges) {
    const auto ip = ParseDeviceIp(ip_text);
    if (!ip)
        return ErrorResponse(kBadRequest, "\"" + Printable(ip_text) +
                                              "\" is not a device address (a dotted quad)");
    // This is checked before any queue is entered, so a group address never takes a device's
    // place.
    if (IsGroupAddress(*ip))
        return ErrorResponse(kBadRequest, ip_text + " is a broadcast or multicast address, not "
                                                    "one device's");
    // The ticket stays in this local until OnDevice returns, which is after exchanges has run.
    const auto ticket = m_admission.Enter(*ip);
    if (!ticket)
        return TooMany(kTooManyRequests,
                       "device " + ip_text + " already has " + std::to_string(m_admission.Limit()) +
                           " requests waiting; try again shortly",
                       kRetryAfterSeconds);
    const bool known = m_port.Knows(*ip);
    // Only an address the port does not know takes a lookup place. Every such address shares the
    // kAnyAddress queue, so at most m_lookups.Limit() unknown devices are sought at once; a known
    // device never waits here.
    const auto lookup = known ? std::nullopt : m_lookups.Enter(kAnyAddress);
    // A full lookup queue is a 503 with a 2 s Retry-After, unlike the per-device 429.
    if (!known && !lookup)
        return TooMany(kServiceUnavailable,
                       std::to_string(m_lookups.Limit()) +
                           " addresses not met before are being asked already; try again shortly",
                       kLookupRetryAfterSeconds);
    std::string problem;
    // Find fails with no problem text when nothing answers, which is a 404. Otherwise its text is
    // passed on to the client as a 503.
    if (!m_port.Find(*ip, problem))
        return problem.empty() ? ErrorResponse(kNotFound, "no device answers at " + ip_text)
                               : ErrorResponse(kServiceUnavailable, problem);
    return exchanges(*ip);
}

ApiResponse Api::Write(const std::string& ip_text, Job job) {
    return OnDevice(ip_text, [&](std::uint32_t ip) {
        // The job is captured by reference and moved into RunJob; OnDevice calls this lambda at
        // most once.
        return WriteResponse(RunJob(m_port, ip, std::move(job), ChangeSource::Http));
    });
}

void Api::ForgetLabels(std::uint32_t ip) {
    if (m_labels == nullptr)
        return;
    // Every line from 0 to kLineCount-1 has both its text slot and its back-colour slot forgotten.
    for (std::uint8_t line = 0; line < kLineCount; ++line)
        for (const LabelPart part : {LabelPart::Text, LabelPart::BackColour})
            m_labels->Forget({ip, line, part});
}

} // namespace kx::service
