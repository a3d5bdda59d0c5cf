/*
 * Holds the single table of panel commands and answers lookups over it: by command code, by record
 * field name for the single settings, and the frame length and reply deadline each payload shape
 * or exchange kind implies. Entries written with empty braces leave record_offset at kNoField, so
 * IsSetting is false for them and they carry no field, block place or option count. PayloadFits
 * builds on FindCommand and RequestLength, so a code missing from the table passes with any
 * length.
 */
#include "link/commands.h"

#include <array>

#include "link/config_layout.h"
#include "model/record.h"

namespace kx {
namespace {

// Expands to two initializers, the field name without its kx7214_ prefix as a string and that
// member's byte offset in kx7214_page_data; KX_FIELD(border_color) gives "border_color" and
// offsetof(kx7214_page_data, kx7214_border_color).
#define KX_FIELD(f) #f, static_cast < std::ptrdiff_t>(offsetof(kx7214_page_data, kx7214_##f))

using enum PayloadShape;
using EK = ExchangeKind;
using namespace block;

// Commands() hands out this order unchanged, so the spans built from it for counting unapplied
// changes follow it too; lookups return the first entry whose code or field matches.
constexpr std::array kCommands = {
    CommandInfo{CMD_SEARCH, "CMD_SEARCH", Empty, EK::Search, false, {}},
    CommandInfo{CMD_READ_ALL, "CMD_READ_ALL", Empty, EK::ReadAll, false, {}},
    CommandInfo{CMD_SET_DEVICE_NAME, "CMD_SET_DEVICE_NAME", Name, EK::DeviceName, true, {}},
    CommandInfo{CMD_SET_OUTPUT_FORMAT, "CMD_SET_OUTPUT_FORMAT", Value, EK::Value, true,
                KX_FIELD(output_format), kOutputFormat, 0, 11},
    CommandInfo{CMD_SET_BORDER_COLOR, "CMD_SET_BORDER_COLOR", Value, EK::Value, true,
                KX_FIELD(border_color), kBorderColor, 0, 4},
    CommandInfo{CMD_SET_OUTPUT_LAYOUT, "CMD_SET_OUTPUT_LAYOUT", Value, EK::Value, true,
                KX_FIELD(output_layout), kOutputLayout, 0, 16},
    CommandInfo{CMD_SET_UMD_ENABLE, "CMD_SET_UMD_ENABLE", LineValue, EK::LineValue, true,
                KX_FIELD(umd_enable), kUmdLine + kUmdEnable, kUmdStride, 2},
    CommandInfo{CMD_SET_UMD_POSITION, "CMD_SET_UMD_POSITION", LineValue, EK::LineValue, true,
                KX_FIELD(umd_postion), kUmdLine + kUmdPosition, kUmdStride, 3},
    CommandInfo{CMD_SET_UMD_TEXT_COLOR, "CMD_SET_UMD_TEXT_COLOR", LineValue, EK::LineValue, true,
                KX_FIELD(umd_text_color), kUmdLine + kUmdTextColor, kUmdStride, 16},
    CommandInfo{CMD_SET_UMD_BACK_COLOR, "CMD_SET_UMD_BACK_COLOR", LineValue, EK::LineValue, true,
                KX_FIELD(umd_back_color), kUmdLine + kUmdBackColor, kUmdStride, 16},
    CommandInfo{CMD_SET_UMD_TEXT, "CMD_SET_UMD_TEXT", LineText, EK::UmdText, true, {}},
    CommandInfo{CMD_SET_AUDIO_ENABLE, "CMD_SET_AUDIO_ENABLE", LineValue, EK::LineValue, true,
                KX_FIELD(audio_enable), kAudio + kAudioEnable, kAudioStride, 2},
    // The device takes 0 (Left) and 2 (Right); three values keep 1 readable as Right.
    CommandInfo{CMD_SET_AUDIO_POSITION, "CMD_SET_AUDIO_POSITION", LineValue, EK::LineValue, true,
                KX_FIELD(audio_postion), kAudio + kAudioPosition, kAudioStride, 3},
    CommandInfo{CMD_SET_AUDIO_TRANSPARENCY, "CMD_SET_AUDIO_TRANSPARENCY", LineValue, EK::LineValue,
                true, KX_FIELD(audio_transparency), kAudio + kAudioTransparency, kAudioStride, 3},
    CommandInfo{CMD_SET_AUDIO_COMBINATION, "CMD_SET_AUDIO_COMBINATION", LineValue, EK::LineValue,
                true, KX_FIELD(audio_combination), kAudio + kAudioCombination, kAudioStride, 3},
    CommandInfo{CMD_SET_AUDIO_CHANNEL, "CMD_SET_AUDIO_CHANNEL", LineValue, EK::LineValue, true,
                KX_FIELD(audio_in_ch), kAudio + kAudioChannel, kAudioStride, 8},
    CommandInfo{CMD_SET_INPUT_ENABLE, "CMD_SET_INPUT_ENABLE", LineValue, EK::LineValue, true,
                KX_FIELD(input_enable), kInput + kInputEnable, kInputStride, 2},
    CommandInfo{CMD_SET_INPUT_TEXT_COLOR, "CMD_SET_INPUT_TEXT_COLOR", LineValue, EK::LineValue,
                true, KX_FIELD(input_text_color), kInput + kInputTextColor, kInputStride, 16},
    CommandInfo{CMD_SET_INPUT_BACK_COLOR, "CMD_SET_INPUT_BACK_COLOR", LineValue, EK::LineValue,
                true, KX_FIELD(input_back_color), kInput + kInputBackColor, kInputStride, 16},
    CommandInfo{CMD_SET_INPUT_POSITION, "CMD_SET_INPUT_POSITION", LineValue, EK::LineValue, true,
                KX_FIELD(input_postion), kInput + kInputPosition, kInputStride, 3},
    CommandInfo{CMD_SAVE_CUSTOM, "CMD_SAVE_CUSTOM", Value, EK::Value, false, {}},
    CommandInfo{CMD_SET_BORDER_ENABLE, "CMD_SET_BORDER_ENABLE", Value, EK::Value, true,
                KX_FIELD(border_enable), kBorderEnable, 0, 2},
    CommandInfo{CMD_SET_ALL, "CMD_SET_ALL", Block, EK::AllConfig, false, {}},
    CommandInfo{CMD_SET_NETWORK, "CMD_SET_NETWORK", PayloadShape::Network, EK::Network, false, {}},
};

#undef KX_FIELD

} // namespace

// Search waits 2000 ms, read-all, one-value and network 1000 ms, the per-line, text, name and
// set-all exchanges 500 ms.
std::uint32_t DeadlineMs(ExchangeKind kind) {
    switch (kind) {
    case EK::Search:
        return 2000;
    case EK::ReadAll:
    case EK::Value:
    case EK::Network:
        return 1000;
    case EK::LineValue:
    case EK::UmdText:
    case EK::DeviceName:
    case EK::AllConfig:
        return 500;
    }
    // Reached only for a value outside the listed enumerators, giving a zero deadline.
    return 0;
}

std::span<const CommandInfo> Commands() {
    return kCommands;
}

const CommandInfo* FindCommand(std::uint8_t code) {
    // A linear scan; a code absent from the table yields nullptr, which PayloadFits treats as
    // fitting any length.
    for (const auto& c : kCommands)
        if (c.code == code)
            return &c;
    return nullptr;
}

const CommandInfo* FindSetting(std::string_view field) {
    // Only settings are compared, and each of them carries a non-empty field name, so an empty
    // query finds nothing.
    for (const auto& c : kCommands)
        if (c.IsSetting() && c.field == field)
            return &c;
    return nullptr;
}

// Fixed shapes ignore payload_len; a Value request is kOverhead + 1 bytes, a LineValue one
// kOverhead + 2.
std::size_t RequestLength(PayloadShape shape, std::size_t payload_len) {
    switch (shape) {
    case Empty:
        return frame::kOverhead;
    case PayloadShape::Value:
        return frame::kOverhead + 1;
    case PayloadShape::LineValue:
        return frame::kOverhead + 2;
    case Block:
        return frame::kOverhead + block::kSize;
    case PayloadShape::Network:
        return frame::kOverhead + netcfg::kSize;
    case LineText:
    case Name:
        // Texts and names add their own length: a UMD text of line byte plus 3 units is kOverhead
        // + 7.
        return frame::kOverhead + payload_len;
    }
    return 0;
}

bool PayloadFits(std::uint8_t command, std::size_t n) {
    const CommandInfo* info = FindCommand(command);
    if (info == nullptr)
        return true;
    switch (info->shape) {
    // Odd lengths only: 1 byte for the line, then 2 per unit, so 7 bytes carry 3 units and 6 bytes
    // are refused.
    case LineText:
        return n % 2 == 1; // the line, then whole UTF-16 code units
    case Name:
        // The device-name payload ends with a zero byte, so even an empty name sends one byte.
        return n >= 1;
    default:
        // Fixed shapes fit only when the frame that n payload bytes would make has exactly the
        // shape's request length.
        return RequestLength(info->shape) == frame::TotalLength(n);
    }
}

} // namespace kx
