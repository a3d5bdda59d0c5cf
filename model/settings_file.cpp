#include "model/settings_file.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "model/config_json.h"
#include "platform/log.h"
#include "platform/text.h"

namespace kx {
namespace {

constexpr std::u16string_view kScale = u"Page_Scale";
constexpr std::u16string_view kOverlay = u"Page_Overlay";
constexpr std::u16string_view kAudio = u"Page_Audio";
constexpr std::u16string_view kInput = u"Page_Input";

// Values are read as into a buffer of this many characters with its terminator, so a number
// is seen through its first 7 characters and a text through its first 63.
constexpr std::size_t kNumberBuffer = 8;
constexpr std::size_t kTextBuffer = 64;

// One key of the file, the configuration field it holds (the name a JSON configuration gives
// it) and the place it is kept: a record byte or a UMD text.
struct Entry {
    std::u16string_view section;
    std::u16string key;
    std::string_view field;
    std::uint8_t* byte;
    std::u16string* text;
};

void AddByte(std::vector<Entry>& out, std::u16string_view section, std::u16string key,
             std::string_view field, std::uint8_t& byte) {
    out.push_back({section, std::move(key), field, &byte, nullptr});
}

std::u16string LineKey(std::u16string_view stem, int line) {
    return std::u16string(stem) + static_cast<char16_t>(u'0' + line);
}

// The 52 keys in the order they are written and read. The four "Page_Scale" keys begin with
// a blank, which the file format ignores; they keep it so the key strings stay the ones the
// files have always been written with.
std::vector<Entry> Entries(SessionState& state) {
    std::vector<Entry> out;
    auto& r = state.m_all_kx7214_page_data;
    AddByte(out, kScale, u" Output_Format", "output_format", r.kx7214_output_format);
    AddByte(out, kScale, u" Border_Color", "border_color", r.kx7214_border_color);
    AddByte(out, kScale, u" Output_Layouts", "output_layout", r.kx7214_output_layout);
    AddByte(out, kScale, u" Border_Enable", "border_enable", r.kx7214_border_enable);
    for (int i = 0; i < kLineCount; ++i) {
        const int n = i + 1;
        AddByte(out, kOverlay, LineKey(u"Umd_Enable_Line_", n), "umd_enable",
                r.kx7214_umd_enable[i]);
        AddByte(out, kOverlay, LineKey(u"Umd_Postion_Line_", n), "umd_position",
                r.kx7214_umd_postion[i]);
        AddByte(out, kOverlay, LineKey(u"Umd_Text_Color_Line_", n), "umd_text_color",
                r.kx7214_umd_text_color[i]);
        AddByte(out, kOverlay, LineKey(u"Umd_Back_Color_Line_", n), "umd_back_color",
                r.kx7214_umd_back_color[i]);
        out.push_back({kOverlay, LineKey(u"Umd_Char_Line_", n), "umd_text", nullptr,
                       &state.m_umd_text[static_cast<std::size_t>(i)]});
    }
    for (int i = 0; i < kLineCount; ++i) {
        const int n = i + 1;
        AddByte(out, kAudio, LineKey(u"Audio_Enable_Line_", n), "audio_enable",
                r.kx7214_audio_enable[i]);
        AddByte(out, kAudio, LineKey(u"Audio_Postion_Line_", n), "audio_position",
                r.kx7214_audio_postion[i]);
        AddByte(out, kAudio, LineKey(u"Audio_In_Ch_Line_", n), "audio_in_ch",
                r.kx7214_audio_in_ch[i]);
    }
    for (int i = 0; i < kLineCount; ++i) {
        const int n = i + 1;
        AddByte(out, kInput, LineKey(u"Input_Enable_Line_", n), "input_enable",
                r.kx7214_input_enable[i]);
        AddByte(out, kInput, LineKey(u"Input_Postion_Line_", n), "input_position",
                r.kx7214_input_postion[i]);
        AddByte(out, kInput, LineKey(u"Input_Text_Color_Line_", n), "input_text_color",
                r.kx7214_input_text_color[i]);
        AddByte(out, kInput, LineKey(u"Input_Back_Color_Line_", n), "input_back_color",
                r.kx7214_input_back_color[i]);
    }
    return out;
}

std::u16string DecimalText(std::uint8_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

bool IsSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Leading blanks, an optional sign, then digits up to the first other character; no digits
// read as 0. Seven characters hold at most 7 digits, so the sum cannot overflow.
std::uint8_t ParseByte(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::int32_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i] - u'0');
    if (negative)
        value = -value;
    return static_cast<std::uint8_t>(value & 0xFF);
}

void LogReadText(std::u16string_view text) {
    const std::string utf8 = platform::Utf16ToUtf8(text);
    platform::Log("read string is  %.*s \n", static_cast<int>(utf8.size()), utf8.data());
}

// How a refused value is shown back: enough to recognise it, never a whole hostile body.
constexpr std::size_t kShownUnits = 24;
// Any number past a byte reads as this, so that range checks refuse it without overflow.
constexpr unsigned kPastByte = 256;

// Digits only (the document has trimmed the blanks around them): a sign, a fraction or trailing
// letters are not what the sender meant to send.
std::optional<unsigned> WholeNumber(std::u16string_view text) {
    if (text.empty())
        return std::nullopt;
    unsigned value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = std::min(value * 10 + static_cast<unsigned>(c - u'0'), kPastByte);
    }
    return value;
}

std::string Quoted(std::u16string_view value) {
    const std::u16string_view shown = platform::CutUtf16(value, kShownUnits);
    return "\"" + platform::Utf16ToUtf8(shown) + (shown.size() < value.size() ? "...\"" : "\"");
}

// "[Page_Scale] Output_Layouts": the key as the panel spells it, without its leading blank.
std::string KeyName(const Entry& e) {
    const std::u16string_view key = e.key;
    return "[" + platform::Utf16ToUtf8(e.section) + "] " +
           platform::Utf16ToUtf8(key.substr(key.find_first_not_of(u' ')));
}

std::optional<std::string> StoreNumber(const Entry& e, std::u16string_view value,
                                       const ConfigChecks& checks) {
    const std::optional<unsigned> number = WholeNumber(value);
    std::optional<std::string> why;
    if (!number)
        why = "must be a whole number";
    else if (auto refused = checks.value(e.field, *number))
        why = std::move(refused);
    else if (*number >= kPastByte)
        why = "must be 0 to " + std::to_string(kPastByte - 1);
    if (why)
        return *why + ", not " + Quoted(value);
    *e.byte = static_cast<std::uint8_t>(*number);
    return std::nullopt;
}

std::optional<std::string> StoreText(const Entry& e, std::u16string_view value,
                                     const ConfigChecks& checks) {
    std::u16string text(value);
    if (auto refused = checks.text(e.field, text))
        return refused;
    *e.text = std::move(text);
    return std::nullopt;
}

} // namespace

void StoreSettings(const SessionState& state, IniDocument& doc) {
    SessionState copy = state; // the key table points into the state it describes
    for (const Entry& e : Entries(copy)) {
        if (e.byte != nullptr)
            doc.SetString(e.section, e.key, DecimalText(*e.byte));
        else
            doc.SetString(e.section, e.key, *e.text);
    }
}

void ReadSettings(const IniDocument& doc, SessionState& state) {
    for (const Entry& e : Entries(state)) {
        const std::u16string value = doc.GetString(e.section, e.key).value_or(u"");
        if (e.byte != nullptr) {
            *e.byte = ParseByte(platform::CutUtf16(value, kNumberBuffer - 1));
            continue;
        }
        *e.text = platform::CutUtf16(value, kTextBuffer - 1);
        LogReadText(*e.text);
    }
}

int CountSettingsKeys(const IniDocument& doc) {
    SessionState scratch; // the key table points into a state; nothing is stored in it
    int count = 0;
    for (const Entry& e : Entries(scratch))
        count += doc.GetString(e.section, e.key).has_value() ? 1 : 0;
    return count;
}

bool ReadSettingsChecked(const IniDocument& doc, const ConfigChecks& checks, SessionState& state,
                         std::string& error) {
    SessionState next = state;
    for (const Entry& e : Entries(next)) {
        const std::optional<std::u16string> value = doc.GetString(e.section, e.key);
        if (!value)
            continue;
        const auto refused =
            e.byte != nullptr ? StoreNumber(e, *value, checks) : StoreText(e, *value, checks);
        if (refused) {
            error = KeyName(e) + ": " + *refused;
            return false;
        }
    }
    state = std::move(next);
    return true;
}

SettingsSaveResult SaveSettingsFile(const SessionState& state, const std::filesystem::path& path) {
    IniDocument doc;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Keep what else the file holds; if it cannot be read, writing would lose it.
        IniFileResult read = LoadIniFile(path, doc);
        if (!read.ok)
            return {false, read.reason};
    }
    StoreSettings(state, doc);
    IniFileResult written = SaveIniFile(path, doc);
    return {written.ok, written.reason};
}

bool LoadSettingsFile(SessionState& state, const std::filesystem::path& path, std::string* reason) {
    IniDocument doc;
    IniFileResult read = LoadIniFile(path, doc);
    if (reason != nullptr)
        *reason = read.reason;
    if (!read.ok)
        return false;
    ReadSettings(doc, state);
    return true;
}

} // namespace kx
