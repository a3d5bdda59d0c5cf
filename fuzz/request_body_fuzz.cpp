// HTTP request bodies: text from scripts and people, up to 64 KiB.
#include <cstdint>
#include <string_view>

#include "platform/log.h"
#include "service/request_body.h"

namespace {

template <class F> void Refusable(F&& parse) {
    try {
        parse();
    } catch (const kx::service::BodyError&) {
        // A refusal with its message is the expected answer to a bad body.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A settings text logs each UMD text it reads; here that would only fill the output.
    static const bool quiet = (kx::platform::SetLogSink({}), true);
    (void)quiet;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    Refusable([&] { kx::service::ParseSettingBody(*kx::FindSetting("output_layout"), body); });
    Refusable([&] { kx::service::ParseSettingBody(*kx::FindSetting("audio_postion"), body); });
    Refusable([&] { kx::service::ParseUmdTextBody(body); });
    Refusable([&] { kx::service::ParseNameBody(body); });
    Refusable([&] { kx::service::ParseNetworkBody(body); });
    for (const char* type : {"application/json", "text/plain"}) {
        Refusable([&] {
            const kx::service::ApplyBody apply(type, body);
            kx::SessionState state;
            apply.ApplyTo(state);
        });
    }
    return 0;
}
