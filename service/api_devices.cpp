// The resources of one device, and the device list.
#include <nlohmann/json.hpp>

#include "link/read_all.h"
#include "model/config_json.h"
#include "service/api.h"
#include "service/dotted_quad.h"
#include "service/http_status.h"
#include "service/openapi.h"
#include "service/request_body.h"
#include "service/request_log.h"

namespace kx::service {
namespace {

// Indented by two spaces and left at the default 200 status.
ApiResponse JsonResponse(const nlohmann::ordered_json& doc, std::string summary) {
    ApiResponse r;
    r.body = JsonText(doc, 2);
    r.summary = std::move(summary);
    return r;
}

// A path segment that names no line, slot or field: there is no such resource.
std::optional<std::uint8_t> SmallNumber(const std::string& text, std::uint8_t min,
                                        std::uint8_t max) {
    // Accepts exactly one digit from min to max: with 0..3, "3" gives 3, while "4", "03" or ""
    // give nullopt.
    if (text.size() != 1 || text[0] < '0' + min || text[0] > '0' + max)
        return std::nullopt;
    return static_cast<std::uint8_t>(text[0] - '0');
}

nlohmann::ordered_json TextOrNull(const std::string& text) {
    // An empty name or firmware is reported as JSON null rather than "".
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

nlohmann::ordered_json ListingJson(std::size_t index, const DeviceListing& d) {
    return {{"index", index},
            {"text", d.text},
            {"ip", DottedQuad(d.ip)},
            {"dev_type", d.dev_type},
            {"dev_addr", d.dev_addr},
            {"name", TextOrNull(d.name)},
            {"firmware", TextOrNull(d.firmware)},
            {"online", d.online},
            {"last_seen", d.last_seen ? nlohmann::ordered_json(IsoTime(*d.last_seen))
                                      : nlohmann::ordered_json(nullptr)},
            {"origin", OriginWord(d.origin)}};
}

// Runs the jobs in order and stops at the first that is not accepted; the answer is that
// one's outcome (or the last's), with the time of all of them.
JobResult RunInOrder(DevicePort& port, std::uint32_t ip, const std::vector<Job>& jobs,
                     ChangeSource source) {
    // Starts as an accepted result with 0 ms, which is also what an empty job list returns.
    JobResult total{FleetOutcome::Accepted, 0, 0, std::nullopt, std::nullopt, {}};
    for (const Job& job : jobs) {
        const JobResult r = RunJob(port, ip, job, source);
        total.outcome = r.outcome;
        total.status = r.status;
        // Times add up, while outcome, status and problem are overwritten. Jobs of 40 ms accepted
        // and then 30 ms refused give Refused with 70 ms, and any later jobs are not run.
        total.round_trip_ms += r.round_trip_ms;
        total.problem = r.problem;
        if (r.outcome != FleetOutcome::Accepted)
            break;
    }
    return total;
}

// The set-all block cannot carry the audio meters' transparency and combination; where the
// configuration asks for other values than the device has, they follow as their own commands.
std::vector<LineValueJob> AudioFollowUps(const kx7214_page_data& device,
                                         const kx7214_page_data& wanted) {
    std::vector<LineValueJob> jobs;
    for (std::uint8_t i = 0; i < kLineCount; ++i) {
        // Only lines whose value differs from the device's get a job, with transparency before
        // combination on each line; equal values send nothing.
        if (wanted.kx7214_audio_transparency[i] != device.kx7214_audio_transparency[i])
            jobs.push_back(
                LineValueJob{CMD_SET_AUDIO_TRANSPARENCY, i, wanted.kx7214_audio_transparency[i]});
        if (wanted.kx7214_audio_combination[i] != device.kx7214_audio_combination[i])
            jobs.push_back(
                LineValueJob{CMD_SET_AUDIO_COMBINATION, i, wanted.kx7214_audio_combination[i]});
    }
    return jobs;
}

} // namespace

ApiResponse Api::OpenApi(const ApiRequest&, const Params&) {
    ApiResponse r;
    r.body = std::string(OpenApiDocument());
    r.summary = "openapi document";
    return r;
}

ApiResponse Api::ListDevices(const ApiRequest& request, const Params&) {
    auto list = nlohmann::ordered_json::array();
    // refresh is passed through to Devices; each entry's index is its position in this answer.
    const std::vector<DeviceListing> devices = m_port.Devices(request.refresh);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        list.push_back(ListingJson(i, devices[i]));
        // A wall of a whole fleet is drawn from one answer instead of one request per device.
        if (request.cached) {
            // A device with no cached configuration gets "config": null rather than being left
            // out.
            const auto config = m_port.Cached(devices[i].ip);
            list.back()["config"] =
                config ? ConfigToJson(*config) : nlohmann::ordered_json(nullptr);
        }
    }
    return JsonResponse(list, std::to_string(devices.size()) + " devices");
}

// Reads only the port's cache: no queue place is taken and OnDevice is not used, so there is no
// group-address check.
ApiResponse Api::CachedDevice(const std::string& ip_text) {
    const auto ip = ParseDeviceIp(ip_text);
    if (!ip)
        return ErrorResponse(kBadRequest, "\"" + Printable(ip_text) +
                                              "\" is not a device address (a dotted quad)");
    const auto config = m_port.Cached(*ip);
    if (!config)
        return ErrorResponse(kNotFound, ip_text + " has not been read yet");
    return JsonResponse(ConfigToJson(*config), "from the last read");
}

ApiResponse Api::ListTsl(const ApiRequest&, const Params&) {
    // Without a TSL mapping the answer is an empty list rather than an error.
    if (m_displays == nullptr)
        return JsonResponse({{"displays", nlohmann::ordered_json::array()}}, "no mapping");
    return JsonResponse(m_displays->Json(), "mapped displays");
}

ApiResponse Api::ReadDevice(const ApiRequest& request, const Params& p) {
    // ?cached=1 bypasses OnDevice and its queues entirely.
    if (request.cached)
        return CachedDevice(p[0]);
    return OnDevice(p[0], [&](std::uint32_t ip) {
        const JobResult r = RunJob(m_port, ip, ReadAllJob{}, ChangeSource::Http);
        if (r.outcome == FleetOutcome::NotSent)
            return NotSentResponse(r);
        // A refusal, or an accepted read without a configuration, is reported as 504; the body
        // still names the real outcome and the time spent.
        if (r.outcome != FleetOutcome::Accepted || !r.config) {
            ApiResponse timeout = ErrorResponse(kGatewayTimeout, "no answer from " + p[0]);
            timeout.body = JsonText(nlohmann::ordered_json{{"error", timeout.summary},
                                                           {"outcome", OutcomeWord(r.outcome)},
                                                           {"ms", r.round_trip_ms}});
            return timeout;
        }
        return JsonResponse(ConfigToJson(*r.config), ResultText(r));
    });
}

ApiResponse Api::PutSetting(const ApiRequest& request, const Params& p) {
    const CommandInfo* field = FindSetting(p[1]);
    if (field == nullptr)
        return ErrorResponse(kNotFound, "no setting named \"" + p[1] + "\"");
    const SettingValue v = ParseSettingBody(*field, request.body);
    // The back-colour slot is forgotten before the write is tried, and only when the address
    // parses. An unparsable address is left to Write, which rejects it.
    if (field->code == CMD_SET_UMD_BACK_COLOR && m_labels != nullptr)
        if (const auto ip = ParseDeviceIp(p[0]))
            m_labels->Forget({*ip, v.line, LabelPart::BackColour});
    // Per-line settings carry the line taken from the body; other settings send only the value.
    if (field->PerLine())
        return Write(p[0], LineValueJob{field->code, v.line, v.value});
    return Write(p[0], ValueJob{field->code, v.value});
}

ApiResponse Api::PutUmdText(const ApiRequest& request, const Params& p) {
    // A segment that is not a single digit from 0 to kLineCount-1 names no resource and is a 404.
    const auto line = SmallNumber(p[1], 0, kLineCount - 1);
    if (!line)
        return ErrorResponse(kNotFound, "no UMD line \"" + p[1] + "\" (lines are 0 to 3)");
    std::u16string text = ParseUmdTextBody(request.body);
    // The line's text slot is forgotten before the write is sent, whatever the write's outcome.
    if (const auto ip = ParseDeviceIp(p[0]); ip && m_labels != nullptr)
        m_labels->Forget({*ip, *line, LabelPart::Text});
    return Write(p[0], UmdTextJob{*line, std::move(text)});
}

ApiResponse Api::PutName(const ApiRequest& request, const Params& p) {
    return Write(p[0], NameJob{ParseNameBody(request.body)});
}

ApiResponse Api::PostCustom(const ApiRequest&, const Params& p) {
    const auto slot = SmallNumber(p[1], 1, 2);
    if (!slot)
        return ErrorResponse(kNotFound, "no custom slot \"" + p[1] + "\" (slots are 1 and 2)");
    return Write(p[0], ValueJob{CMD_SAVE_CUSTOM, *slot});
}

ApiResponse Api::PutNetwork(const ApiRequest& request, const Params& p) {
    return Write(p[0], NetworkJob{ParseNetworkBody(request.body)});
}

// Like the tool's apply, the device is read first: the set-all block carries the device name,
// which a settings file does not, and a JSON configuration may name only some settings.
ApiResponse Api::PostApply(const ApiRequest& request, const Params& p) {
    // The body is parsed here, before OnDevice, so this work is done before any queue place is
    // taken.
    const ApplyBody body(request.content_type, request.body);
    return OnDevice(p[0], [&](std::uint32_t ip) {
        const JobResult read = RunJob(m_port, ip, ReadAllJob{}, ChangeSource::Apply);
        // A failed read ends here; WriteResponse maps it, NotSent included, to the same statuses
        // as a write.
        if (read.outcome != FleetOutcome::Accepted || !read.config)
            return WriteResponse(read);
        // Starts from what the device reported, so settings the body does not name keep their
        // values.
        SessionState wanted = *read.config;
        body.ApplyTo(wanted);
        // The set-all block is packed from the merged state and then copied into the job's block.
        PackAllDataBlock(wanted);
        AllConfigJob all;
        std::copy(wanted.m_all_data_block.begin(), wanted.m_all_data_block.end(),
                  all.block.begin());
        std::vector<Job> jobs(1, std::move(all));
        // The follow-ups compare the read configuration with the wanted one, so only changed audio
        // values are sent, and only after the set-all block.
        for (const LineValueJob& j :
             AudioFollowUps(read.config->m_all_kx7214_page_data, wanted.m_all_kx7214_page_data))
            jobs.emplace_back(j);
        // Every label slot of the device is forgotten before the jobs run.
        ForgetLabels(ip);
        JobResult result = RunInOrder(m_port, ip, jobs, ChangeSource::Apply);
        // The reported time includes the read: 120 ms for the read, 80 ms for the set-all block
        // and 30 ms for a follow-up give 230 ms.
        result.round_trip_ms += read.round_trip_ms;
        return WriteResponse(result);
    });
}

} // namespace kx::service
