// A settings file may come from anywhere: another program, an editor, a damaged disk. Whatever
// it holds, loading must not fail, a save over it must load back to what was loaded, and the
// rewritten file must read back the same.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/ini_file.h"
#include "model/settings_file.h"
#include "platform/log.h"

namespace {

bool SameSettings(const kx::SessionState& a, const kx::SessionState& b) {
    return std::memcmp(&a.m_all_kx7214_page_data, &b.m_all_kx7214_page_data,
                       sizeof(kx::kx7214_page_data)) == 0 &&
           a.m_umd_text == b.m_umd_text;
}

// Any sequence of code units, stored as a value, reads back unchanged.
void CheckValueRoundTrip(const std::uint8_t* data, std::size_t size) {
    std::u16string value;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        value += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    kx::IniDocument doc;
    doc.SetString(u"S", u"K", value);
    if (kx::IniDocument::FromBytes(doc.ToBytes()).GetString(u"S", u"K") != value)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (kx::platform::SetLogSink({}), true);
    (void)quiet;
    if (size > 4096)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    kx::IniDocument doc = kx::IniDocument::FromBytes(bytes);
    kx::SessionState loaded;
    kx::ReadSettings(doc, loaded);
    for (const std::u16string& text : loaded.m_umd_text) {
        if (text.size() > 63)
            __builtin_trap();
    }

    kx::StoreSettings(loaded, doc);
    const std::string saved = doc.ToBytes();
    const kx::IniDocument reread = kx::IniDocument::FromBytes(saved);
    kx::SessionState again;
    kx::ReadSettings(reread, again);
    if (!SameSettings(loaded, again) || reread.ToBytes() != saved)
        __builtin_trap();

    CheckValueRoundTrip(data, size);
    return 0;
}
