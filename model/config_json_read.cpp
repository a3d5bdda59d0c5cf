// A configuration sent back as JSON, in the shape that reading one gives.
#include <array>

#include "model/config_json.h"
#include "model/field_names.h"
#include "model/json_check.h"
#include "platform/text.h"

namespace kx {
namespace {

using nlohmann::json;
using Check = json_check::Error;

// Pairs a JSON key with a pointer to a record byte, so one loop stores any scalar through
// r.*field.
struct ScalarField {
    std::string_view name;
    std::uint8_t kx7214_page_data::*field;
};
// The member pointer here names a whole per-input array, which StoreRecord indexes entry by entry.
struct LineField {
    std::string_view name;
    std::uint8_t (kx7214_page_data::*field)[kLineCount];
};

// auto_or_manual_status and firmware_version are absent, so this reader never stores them.
constexpr std::array kScalars = {
    ScalarField{"output_format", &kx7214_page_data::kx7214_output_format},
    ScalarField{"border_color", &kx7214_page_data::kx7214_border_color},
    ScalarField{"border_enable", &kx7214_page_data::kx7214_border_enable},
    ScalarField{"output_layout", &kx7214_page_data::kx7214_output_layout},
};

// Current names only: deprecated spellings reach these entries through FindField when storing and
// through CurrentFieldName in CheckKeys.
constexpr std::array kLineFields = {
    LineField{"umd_enable", &kx7214_page_data::kx7214_umd_enable},
    LineField{"umd_position", &kx7214_page_data::kx7214_umd_postion},
    LineField{"umd_text_color", &kx7214_page_data::kx7214_umd_text_color},
    LineField{"umd_back_color", &kx7214_page_data::kx7214_umd_back_color},
    LineField{"audio_enable", &kx7214_page_data::kx7214_audio_enable},
    LineField{"audio_position", &kx7214_page_data::kx7214_audio_postion},
    LineField{"audio_transparency", &kx7214_page_data::kx7214_audio_transparency},
    LineField{"audio_combination", &kx7214_page_data::kx7214_audio_combination},
    LineField{"audio_in_ch", &kx7214_page_data::kx7214_audio_in_ch},
    LineField{"input_enable", &kx7214_page_data::kx7214_input_enable},
    LineField{"input_position", &kx7214_page_data::kx7214_input_postion},
    LineField{"input_text_color", &kx7214_page_data::kx7214_input_text_color},
    LineField{"input_back_color", &kx7214_page_data::kx7214_input_back_color},
};

constexpr unsigned kByteMax = 255;

// `key` as the document spells it, so that an error points at what the sender wrote.
std::uint8_t Value(const json& value, std::string_view key, const ConfigChecks& checks) {
    // Errors quote the key as the sender wrote it, while the check sees the current name:
    // "umd_postion" is checked as "umd_position" but reported as "umd_postion".
    const std::string where = "\"" + std::string(key) + "\"";
    const auto v = static_cast<std::uint8_t>(json_check::Integer(value, kByteMax, where));
    if (auto refused = checks.value(CurrentFieldName(key), v))
        throw Check{where + ": " + *refused};
    return v;
}

// Returns the list once it is an array of exactly kLineCount entries, so callers index it without
// further checks.
const json& FourEntries(const json& list, std::string_view name) {
    if (!list.is_array() || list.size() != kLineCount)
        throw Check{"\"" + std::string(name) + "\" must be a list of " +
                    std::to_string(kLineCount) + " entries, one per input"};
    return list;
}

// Converted before checking, so the check judges the UTF-16 text that will be stored; texts have
// no deprecated spellings.
std::u16string Text(const json& value, std::string_view name, const ConfigChecks& checks) {
    const std::string where = "\"" + std::string(name) + "\"";
    if (!value.is_string())
        throw Check{where + " must be text"};
    std::u16string text = platform::Utf8ToUtf16(value.get<std::string>());
    if (auto refused = checks.text(name, text))
        throw Check{where + ": " + *refused};
    return text;
}

// Keys that report the device and travel back unchanged from a read.
void CheckReportKey(const json& doc, std::string_view key, bool text) {
    const auto it = doc.find(key);
    // An absent report key passes; a present one need only have the right type, and its value is
    // dropped. A number must be unsigned: 3 passes, -1 or 3.5 fails.
    if (it != doc.end() && (text ? !it->is_string() : !it->is_number_unsigned()))
        throw Check{"\"" + std::string(key) + "\" must be " + (text ? "text" : "a number")};
}

// The field under its current name, or under its deprecated spelling.
json::const_iterator FindField(const json& doc, std::string_view name) {
    // Current name first; CheckAliases has already refused documents holding both spellings, so at
    // most one can match.
    if (const auto it = doc.find(name); it != doc.end())
        return it;
    for (const FieldAlias& a : DeprecatedFieldNames())
        if (a.name == name)
            return doc.find(a.old_name);
    return doc.end();
}

// Two spellings of one field could carry different values; neither may silently win.
void CheckAliases(const json& doc) {
    for (const FieldAlias& a : DeprecatedFieldNames())
        if (doc.contains(a.old_name) && doc.contains(a.name))
            throw Check{"\"" + std::string(a.old_name) + "\" and \"" + std::string(a.name) +
                        "\" name the same field: give only \"" + std::string(a.name) + "\""};
}

void StoreRecord(const json& doc, const ConfigChecks& checks, kx7214_page_data& r) {
    // Scalars have no deprecated spellings, so only their current names are looked up.
    for (const auto& f : kScalars)
        if (const auto it = doc.find(f.name); it != doc.end())
            r.*f.field = Value(*it, f.name, checks);
    for (const auto& f : kLineFields) {
        const auto it = FindField(doc, f.name);
        if (it == doc.end())
            continue;
        // it.key() is the spelling that matched, so a bad "audio_postion" list is reported under
        // that key.
        const json& list = FourEntries(*it, it.key());
        for (std::size_t i = 0; i < kLineCount; ++i)
            (r.*f.field)[i] = Value(list[i], it.key(), checks);
    }
}

void StoreTexts(const json& doc, const ConfigChecks& checks, SessionState& s) {
    if (const auto it = doc.find("device_name"); it != doc.end())
        s.m_device_name = Text(*it, "device_name", checks);
    if (const auto it = doc.find("umd_text"); it != doc.end()) {
        const json& list = FourEntries(*it, "umd_text");
        for (std::size_t i = 0; i < kLineCount; ++i)
            s.m_umd_text[i] = Text(list[i], "umd_text", checks);
    }
}

void CheckKeys(const json& doc) {
    // Keys are all checked before any value is read, so an unknown key fails the document wherever
    // it stands.
    if (!doc.is_object())
        throw Check{"the configuration must be a JSON object"};
    for (const auto& item : doc.items()) {
        const std::string& key = item.key();
        const std::string_view field = CurrentFieldName(key);
        // Scalars match on the key as written and line fields on its current name, so
        // "input_postion" is known while an unlisted misspelling is not.
        const bool known = std::any_of(kScalars.begin(), kScalars.end(),
                                       [&](const ScalarField& f) { return f.name == key; }) ||
                           std::any_of(kLineFields.begin(), kLineFields.end(),
                                       [&](const LineField& f) { return f.name == field; }) ||
                           key == "device_name" || key == "umd_text" || key == "firmware_version" ||
                           key == "control_mode" || key == "output_status" ||
                           key == "auto_or_manual_status";
        if (!known)
            throw Check{"unknown key \"" + key + "\""};
    }
    CheckAliases(doc);
    CheckReportKey(doc, "firmware_version", true);
    CheckReportKey(doc, "output_status", true);
    CheckReportKey(doc, "control_mode", false);
    CheckReportKey(doc, "auto_or_manual_status", false);
}

} // namespace

bool ConfigFromJson(const nlohmann::json& doc, const ConfigChecks& checks, SessionState& state,
                    std::string& error) {
    try {
        CheckKeys(doc);
        // Stores go into next and reach state only through the move below, so a thrown Check
        // leaves state untouched and writes just error; exceptions of other types are not caught.
        SessionState next = state;
        StoreRecord(doc, checks, next.m_all_kx7214_page_data);
        StoreTexts(doc, checks, next);
        state = std::move(next);
        return true;
    } catch (const Check& e) {
        error = e.message;
        return false;
    }
}

} // namespace kx
