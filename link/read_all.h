#pragma once
// Reading the device's whole configuration out of an accepted read-all reply, and the device
// name as it travels to the device.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/session_state.h"

namespace kx {

// Decodes the reply (len bytes arrived; everything past them reads as zero) into the record,
// the device name, the UMD texts and the control-mode byte, with the diagnostic lines the
// field engineers know. The Apply mode stays as it is.
void DecodeReadAll(const std::uint8_t* reply, std::size_t len, SessionState& state);

// What a device that accepted a write now holds, read from the write's payload as it travels:
// the whole block of a set-all request (the firmware, the control mode and the audio
// combination and transparency, which the block carries as zeros, stay as they are); the name
// of CMD_SET_DEVICE_NAME; the UMD text of CMD_SET_UMD_TEXT after its line byte.
void DecodeSetAllBlock(std::span<const std::uint8_t> block, SessionState& state);
std::u16string DecodeNamePayload(std::span<const std::uint8_t> payload);
std::u16string DecodeUmdTextPayload(std::span<const std::uint8_t> units);

// The name in the system ANSI code page without terminator, cut on a character boundary to the
// 16 bytes the device keeps.
std::string DeviceNameBytes(const std::u16string& name);

// The configuration block the set-all request would carry for this state; the state is left
// as it is.
std::array<std::uint8_t, kAllDataBlockSize> PackedBlock(const SessionState& state);

// Writes the record, the name and the UMD texts into m_all_data_block as the set-all request
// carries them. A record audio position of 1 becomes 2, in the record too.
void PackAllDataBlock(SessionState& state);

} // namespace kx
