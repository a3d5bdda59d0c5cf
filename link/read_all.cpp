/*
 * Turns the bytes of an accepted read-all reply, or of a write's payload, into the fields of a
 * SessionState. Every read goes through Bytes, so a short reply or payload yields zeros instead of
 * reading past its end. DecodeBlock is shared by both paths. DecodeReadAll first takes the control
 * mode and firmware from the reply's header, then decodes the block at its offset with the Log
 * diagnostic lines. The set-all, name and UMD-text decoders pass Quiet, so noting a write prints
 * nothing.
 */
#include "link/read_all.h"

#include <algorithm>
#include <array>

#include "link/config_layout.h"
#include "platform/log.h"
#include "platform/text.h"

namespace kx {

using platform::Log;

namespace {

// Bytes that arrived; everything past them reads as zero, as from the session's zeroed buffer.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t len) : m_data(data), m_len(len) {}
    std::uint8_t operator[](std::size_t i) const { return i < m_len ? m_data[i] : 0; }
    // A view that starts at the offset; an offset at or past the end gives an empty view, so every
    // index of it reads as zero.
    Bytes From(std::size_t offset) const {
        return offset < m_len ? Bytes(m_data + offset, m_len - offset) : Bytes(nullptr, 0);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_len;
};

// The field engineers know the diagnostic lines of a read; a write that is only being noted
// says nothing.
using Say = void (*)(const char* format, ...);
void Quiet(const char*, ...) {}

// Takes bytes up to the first zero, at most kDeviceNameSize of them, and converts them with
// BytesToWide; the logged length counts only the bytes kept.
std::u16string DecodeName(const Bytes& name, Say say) {
    std::string bytes;
    for (std::size_t i = 0; i < block::kDeviceNameSize; ++i) {
        std::uint8_t b = name[i];
        if (b == 0)
            break;
        bytes += static_cast<char>(b);
    }
    say("len = %d \n", static_cast<int>(bytes.size()));
    return platform::BytesToWide(bytes);
}

// `len` bytes of UTF-16LE text; an odd last byte is the low half of a unit.
std::u16string DecodeUmdText(const Bytes& units, std::size_t len) {
    std::u16string text;
    // Pairs bytes little-endian; with len 5 the units are b0|b1<<8, b2|b3<<8 and b4 alone, and a
    // zero unit ends the text early.
    for (std::size_t i = 0; i < len; i += 2) {
        std::uint8_t lo = units[i];
        std::uint8_t hi = i + 1 < len ? units[i + 1] : 0;
        auto unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

std::u16string DecodeUmdLine(const Bytes& b, int line, Say say) {
    const std::size_t at = block::UmdAt(line);
    // The line's own length byte; a value above kUmdTextSize is logged and clamped to kUmdTextSize
    // before the text is decoded.
    std::size_t len = b[at + block::kUmdTextLength];
    say("line %d umdNameLen = %d \n", line, static_cast<int>(len));
    if (len > block::kUmdTextSize) {
        say("line %d umdNameLen is wrong,please check the recv data. \n", line);
        len = block::kUmdTextSize;
    }
    return DecodeUmdText(b.From(at + block::kUmdText), len);
}

// The configuration block, as both the read-all reply and the set-all request carry it.
void DecodeBlock(const Bytes& b, SessionState& state, Say say) {
    auto& rec = state.m_all_kx7214_page_data;
    rec.kx7214_output_format = b[block::kOutputFormat];
    rec.kx7214_border_color = b[block::kBorderColor];
    rec.kx7214_output_layout = b[block::kOutputLayout];
    rec.kx7214_border_enable = b[block::kBorderEnable];
    say("m_p_glo_main_dlg->m_all_kx7214_page_data.kx7214_border_enable = %x \n",
        rec.kx7214_border_enable);
    state.m_device_name = DecodeName(b.From(block::kDeviceName), say);

    for (int i = 0; i < kLineCount; ++i) {
        const std::size_t at = block::UmdAt(i);
        rec.kx7214_umd_enable[i] = b[at + block::kUmdEnable];
        rec.kx7214_umd_postion[i] = b[at + block::kUmdPosition];
        rec.kx7214_umd_text_color[i] = b[at + block::kUmdTextColor];
        rec.kx7214_umd_back_color[i] = b[at + block::kUmdBackColor];
        state.m_umd_text[static_cast<std::size_t>(i)] = DecodeUmdLine(b, i, say);
    }
    for (int i = 0; i < kLineCount; ++i) {
        const std::size_t at = block::AudioAt(i);
        // Only the low bit of the audio enable byte is kept, so a byte of 0x03 reads as 1.
        rec.kx7214_audio_enable[i] = b[at + block::kAudioEnable] & 0x01;
        rec.kx7214_audio_postion[i] = b[at + block::kAudioPosition];
        say("m_p_glo_main_dlg->m_all_kx7214_page_data.kx7214_audio_postion[%d] = %d \n", i,
            rec.kx7214_audio_postion[i]);
        rec.kx7214_audio_in_ch[i] = b[at + block::kAudioChannel];
        rec.kx7214_audio_combination[i] = b[at + block::kAudioCombination];
        rec.kx7214_audio_transparency[i] = b[at + block::kAudioTransparency];
    }
    for (int i = 0; i < kLineCount; ++i) {
        const std::size_t at = block::InputAt(i);
        rec.kx7214_input_enable[i] = b[at + block::kInputEnable];
        rec.kx7214_input_postion[i] = b[at + block::kInputPosition];
        rec.kx7214_input_text_color[i] = b[at + block::kInputTextColor];
        rec.kx7214_input_back_color[i] = b[at + block::kInputBackColor];
    }
}

} // namespace

void DecodeReadAll(const std::uint8_t* reply, std::size_t len, SessionState& state) {
    const Bytes r(reply, len);
    auto& rec = state.m_all_kx7214_page_data;
    Log("recvBuf[recvBufIndex] = %d \n", r[readall::kControlMode]);
    // The control mode and firmware come from the reply's header, ahead of the block that
    // DecodeBlock reads from kBlock on.
    state.m_control_mode = r[readall::kControlMode];
    rec.kx7214_firmware_version[0] = r[readall::kFirmware];
    rec.kx7214_firmware_version[1] = r[readall::kFirmware + 1];
    DecodeBlock(r.From(readall::kBlock), state, Log);
}

void DecodeSetAllBlock(std::span<const std::uint8_t> block, SessionState& state) {
    // The block carries zeros for these two; the device keeps its own values.
    auto& rec = state.m_all_kx7214_page_data;
    // DecodeBlock overwrites these two arrays with the block's zeros, so they are saved first and
    // copied back afterwards; moving the copies before the decode would lose the values already
    // kept.
    const auto combination = std::to_array(rec.kx7214_audio_combination);
    const auto transparency = std::to_array(rec.kx7214_audio_transparency);
    DecodeBlock(Bytes(block.data(), block.size()), state, Quiet);
    std::ranges::copy(combination, rec.kx7214_audio_combination);
    std::ranges::copy(transparency, rec.kx7214_audio_transparency);
}

std::u16string DecodeNamePayload(std::span<const std::uint8_t> payload) {
    return DecodeName(Bytes(payload.data(), payload.size()), Quiet);
}

std::u16string DecodeUmdTextPayload(std::span<const std::uint8_t> units) {
    // The length is clamped to kUmdTextSize bytes, so a longer payload is cut; an odd size keeps
    // its last byte as the low half of a unit.
    return DecodeUmdText(Bytes(units.data(), units.size()),
                         std::min(units.size(), block::kUmdTextSize));
}

} // namespace kx
