// A read-all reply is accepted on its command byte alone, so every other byte may be anything.
// The same decoding reads what an accepted write left on a device out of the write's payload,
// which may come from a script or a request body: any bytes again.
#include <cstdint>
#include <vector>

#include "link/applied_state.h"
#include "link/config_layout.h"
#include "link/read_all.h"
#include "platform/log.h"

namespace {

void CheckTexts(const kx::SessionState& state) {
    for (const auto& text : state.m_umd_text)
        if (text.size() > kx::block::kUmdTextSize / 2)
            __builtin_trap();
    if (state.m_device_name.size() > kx::block::kDeviceNameSize)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (kx::platform::SetLogSink({}), true);
    (void)quiet;
    if (size > 1024)
        return 0;
    kx::SessionState state;
    kx::DecodeReadAll(data, size, state);
    CheckTexts(state);
    if (size > 0) {
        // The first byte picks the command: a set-all block, a UMD text, a name, a setting.
        kx::NoteAccepted(state, data[0], std::vector<std::uint8_t>(data + 1, data + size));
        CheckTexts(state);
    }
    // What was read must pack back without running past the block.
    kx::PackAllDataBlock(state);
    return 0;
}
