// HTTP request bodies: text from scripts and people, up to 64 KiB. Each is refused with a
// message or gives only what the device takes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/config_layout.h"
#include "link/session.h"
#include "platform/log.h"
#include "platform/text.h"
#include "service/request_body.h"

namespace {

void Expect(bool holds) {
    if (!holds)
        __builtin_trap();
}

template <class F> void Refusable(F&& parse) {
    try {
        parse();
    } catch (const kx::service::BodyError& e) {
        // A refusal must say why: the message is the whole answer the caller gets.
        Expect(!e.message.empty());
    }
}

bool AddressSet(const std::array<std::uint8_t, kx::netcfg::kSize>& config, std::size_t at) {
    return std::any_of(config.begin() + at, config.begin() + at + 4, [](auto b) { return b; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A settings text logs each UMD text it reads; here that would only fill the output.
    static const bool quiet = (kx::platform::SetLogSink({}), true);
    (void)quiet;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const kx::CommandInfo& layout = *kx::FindSetting("output_layout");
    Refusable(
        [&] { Expect(kx::service::ParseSettingBody(layout, body).value < layout.option_count); });
    Refusable([&] {
        const auto v = kx::service::ParseSettingBody(*kx::FindSetting("audio_position"), body);
        Expect((v.value == 0 || v.value == 2) && v.line < kx::kLineCount);
    });
    Refusable([&] { Expect(kx::service::ParseUmdTextBody(body).size() <= kx::kUmdTextMaxUnits); });
    Refusable([&] {
        const std::u16string name = kx::service::ParseNameBody(body);
        Expect(kx::platform::WideToAnsi(name).size() <= kx::kDeviceNameMaxBytes);
    });
    Refusable([&] {
        const auto config = kx::service::ParseNetworkBody(body);
        Expect(AddressSet(config, kx::netcfg::kIp) && AddressSet(config, kx::netcfg::kMask) &&
               AddressSet(config, kx::netcfg::kGateway));
    });
    for (const char* type : {"application/json", "text/plain"}) {
        Refusable([&] {
            const kx::service::ApplyBody apply(type, body);
            kx::SessionState state;
            apply.ApplyTo(state);
        });
    }
    return 0;
}
