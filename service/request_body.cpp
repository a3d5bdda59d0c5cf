/*
 * Parses and checks request bodies, throwing BodyError with a message that names the key at fault.
 * Each Parse function starts with ParseObject, which refuses invalid JSON and any key outside the
 * expected set. Values then go through json_check helpers bounded by the device's limits.
 * ApplyBody holds either the parsed settings text or the JSON, and runs the same RefusedValue and
 * RefusedText checks through ApplyTo: once on a scratch state when it is built, and again on the
 * real state when it is applied.
 */
#include "service/request_body.h"

#include "link/session.h"
#include "model/config_json.h"
#include "model/settings_file.h"
#include "platform/text.h"
#include "service/dotted_quad.h"

namespace kx::service {
namespace {

using nlohmann::json;

constexpr std::uint8_t kAudioLeft = 0;
constexpr std::uint8_t kAudioRight = 2;
constexpr unsigned kByteMax = 255;

json ParseObject(std::string_view body, std::initializer_list<std::string_view> keys) {
    // With exceptions off, json::parse returns a discarded value on bad input instead of throwing.
    json doc = json::parse(body, nullptr, false);
    if (doc.is_discarded())
        throw BodyError{"the body is not valid JSON"};
    json_check::OnlyKeys(doc, keys, "the body");
    return doc;
}

// The reason a setting's value is out of range, or nothing. A field that FindSetting does not know
// passes. With an option_count of 4, the value 4 gets "must be 0 to 3".
std::optional<std::string> RefusedValue(std::string_view field, unsigned value) {
    const CommandInfo* info = FindSetting(field);
    if (info == nullptr || value < info->option_count)
        return std::nullopt;
    return "must be 0 to " + std::to_string(info->option_count - 1);
}

std::optional<std::string> RefusedUmdText(const std::u16string& text) {
    if (text.size() <= kUmdTextMaxUnits)
        return std::nullopt;
    return "the device keeps at most " + std::to_string(kUmdTextMaxUnits) + " UTF-16 code units";
}

std::optional<std::string> RefusedName(const std::u16string& name) {
    // The limit counts bytes after conversion to the system ANSI code page, so a character that
    // takes two bytes there uses two of the limit.
    if (platform::WideToAnsi(name).size() <= kDeviceNameMaxBytes)
        return std::nullopt;
    return "the device keeps at most " + std::to_string(kDeviceNameMaxBytes) + " name bytes";
}

std::optional<std::string> RefusedText(std::string_view field, const std::u16string& text) {
    // This is the text check handed to ConfigChecks. device_name gets the byte limit, and every
    // other text field gets the UTF-16 unit limit.
    return field == "device_name" ? RefusedName(text) : RefusedUmdText(text);
}

std::u16string CheckedText(const json& doc, const char* key,
                           std::optional<std::string> (*refuse)(const std::u16string&)) {
    // The length is measured in UTF-16, so a character outside the Basic Multilingual Plane counts
    // as two units.
    std::u16string text = platform::Utf8ToUtf16(json_check::TextAt(doc, key, "the body"));
    if (auto why = refuse(text))
        throw BodyError{"\"" + std::string(key) + "\": " + *why};
    return text;
}

// The device takes 0 for Left and 2 for Right; 1 is only the desktop list's index for Right.
std::uint8_t AudioPosition(unsigned value) {
    // The value has already been bounded to a byte, so only 0 and 2 pass here; 1 is refused.
    if (value != kAudioLeft && value != kAudioRight)
        throw BodyError{"\"value\" for audio_position must be 0 (left) or 2 (right)"};
    return static_cast<std::uint8_t>(value);
}

} // namespace

SettingValue ParseSettingBody(const CommandInfo& field, std::string_view body) {
    // A per-input field also requires "line", in the range 0 to kLineCount - 1. A whole-device
    // field refuses a "line" key.
    const json doc =
        field.PerLine() ? ParseObject(body, {"value", "line"}) : ParseObject(body, {"value"});
    SettingValue v;
    if (field.PerLine())
        v.line = static_cast<std::uint8_t>(
            json_check::IntegerAt(doc, "line", kLineCount - 1, "the body"));
    // audio_position reads its value up to 255 instead of option_count - 1, because the device
    // code for Right is 2. AudioPosition then narrows the allowed values to 0 and 2.
    if (field.code == CMD_SET_AUDIO_POSITION)
        v.value = AudioPosition(json_check::IntegerAt(doc, "value", kByteMax, "the body"));
    else
        v.value = static_cast<std::uint8_t>(
            json_check::IntegerAt(doc, "value", field.option_count - 1u, "the body"));
    return v;
}

std::u16string ParseUmdTextBody(std::string_view body) {
    return CheckedText(ParseObject(body, {"text"}), "text", RefusedUmdText);
}

std::u16string ParseNameBody(std::string_view body) {
    return CheckedText(ParseObject(body, {"name"}), "name", RefusedName);
}

std::array<std::uint8_t, netcfg::kSize> ParseNetworkBody(std::string_view body) {
    const json doc = ParseObject(body, {"ip", "mask", "gateway"});
    std::array<std::uint8_t, netcfg::kSize> config{};
    for (const auto& [key, at] : {std::pair{"ip", netcfg::kIp}, std::pair{"mask", netcfg::kMask},
                                  std::pair{"gateway", netcfg::kGateway}}) {
        const std::string text = json_check::TextAt(doc, key, "the body");
        const auto quad = ParseDottedQuad(text);
        // A zero address, mask or gateway would leave the device unreachable.
        if (!quad || *quad == 0)
            throw BodyError{"\"" + std::string(key) +
                            "\" must be a dotted quad other than "
                            "0.0.0.0, not \"" +
                            text + "\""};
        // The top byte of the parsed value goes first: bits 31 to 24 are written at `at`, and bits
        // 7 to 0 at `at` + 3.
        for (std::size_t i = 0; i < 4; ++i)
            config[at + i] = static_cast<std::uint8_t>(*quad >> (24 - 8 * i));
    }
    return config;
}

ApplyBody::ApplyBody(std::string_view content_type, std::string_view body)
    : m_doc(nlohmann::json()) {
    // The match is on the prefix, so "text/plain; charset=utf-8" also counts as settings text. Any
    // other content type, or none, is read as JSON.
    if (content_type.starts_with("text/plain")) {
        IniDocument doc = IniDocument::FromBytes(body);
        // A text with none of the keys is no settings file: most likely the wrong file was sent.
        if (CountSettingsKeys(doc) == 0)
            throw BodyError{"the body holds none of the settings file's keys"};
        m_doc = std::move(doc);
    } else {
        json doc = json::parse(body, nullptr, false);
        if (doc.is_discarded())
            throw BodyError{"the body is not valid JSON"};
        m_doc = std::move(doc);
    }
    // The trial apply on a throwaway state runs every check now, so the constructor throws before
    // the caller reaches the device. The scratch result is discarded.
    SessionState scratch;
    ApplyTo(scratch);
}

void ApplyBody::ApplyTo(SessionState& state) const {
    const ConfigChecks checks{RefusedValue, RefusedText};
    std::string error;
    const auto* ini = std::get_if<IniDocument>(&m_doc);
    // Both readers take the same checks and report through `error`. A false result becomes a
    // BodyError carrying that message.
    const bool stored = ini != nullptr
                            ? ReadSettingsChecked(*ini, checks, state, error)
                            : ConfigFromJson(std::get<json>(m_doc), checks, state, error);
    if (!stored)
        throw BodyError{error};
}

} // namespace kx::service
