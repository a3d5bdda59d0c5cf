// The preview's geometry for the web page, computed by the same code the desktop panel draws
// with, so that the page and the panel place every window and label alike.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "model/preview_geometry.h"
#include "service/api.h"

namespace kx::service {
namespace {

using nlohmann::ordered_json;

// The values a line's position setting takes: Left, Middle, Right for the labels; Left and
// Right (1 or 2) for the meter.
constexpr std::uint8_t kPositionValues = 3;
constexpr int kColourCount = 16;

ordered_json RectJson(std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height) {
    return {{"left", left}, {"top", top}, {"width", width}, {"height", height}};
}

std::string HexColour(LabelColor c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// The geometry of `layout` with every line's positions set to `position`.
PreviewGeometry GeometryOf(std::uint8_t layout, std::uint8_t position) {
    kx7214_page_data record{};
    record.kx7214_output_layout = layout;
    for (int i = 0; i < kLineCount; ++i) {
        record.kx7214_umd_postion[i] = position;
        record.kx7214_audio_postion[i] = position;
        record.kx7214_input_postion[i] = position;
    }
    PreviewGeometry g{};
    ComputeWindowGeometry(record, g);
    ComputeUmdGeometry(record, g);
    ComputeAudioGeometry(record, g);
    ComputeInputGeometry(record, g);
    return g;
}

// Each of the line's labels at each position value; the window is shown.
ordered_json LineJson(std::uint8_t layout, int line) {
    ordered_json umd = ordered_json::array();
    ordered_json audio = ordered_json::array();
    ordered_json input = ordered_json::array();
    for (std::uint8_t p = 0; p < kPositionValues; ++p) {
        const PreviewGeometry g = GeometryOf(layout, p);
        const UmdData& u = g.m_my_umd_data[line];
        const AudioData& a = g.m_my_audio_data[line];
        const InputData& in = g.m_my_input_data[line];
        umd.push_back(RectJson(u.iUmdLeft, u.iUmdTop, u.iUmdWidth, u.iUmdHeight));
        audio.push_back(RectJson(a.iAudioLeft, a.iAudioTop, a.iAudioWidth, a.iAudioHeight));
        input.push_back(RectJson(in.iInputLeft, in.iInputTop, in.iInputWidth, in.iInputHeight));
    }
    return {{"umd", umd}, {"audio", audio}, {"input", input}};
}

// A window the layout does not show, and its line's labels, are null.
ordered_json LayoutJson(std::uint8_t layout) {
    const PreviewGeometry g = GeometryOf(layout, 0);
    ordered_json windows = ordered_json::array();
    ordered_json lines = ordered_json::array();
    for (int i = 0; i < kLineCount; ++i) {
        const WindowData& w = g.m_my_window_data[i];
        const bool shown = w.iWindowWidth > 0;
        windows.push_back(
            shown ? RectJson(w.iWindowLeft, w.iWindowTop, w.iWindowWidth, w.iWindowHeight)
                  : ordered_json());
        lines.push_back(shown ? LineJson(layout, i) : ordered_json());
    }
    return {{"layout", layout}, {"windows", windows}, {"lines", lines}};
}

std::string LayoutsText() {
    ordered_json colours = ordered_json::array();
    for (int c = 0; c < kColourCount; ++c)
        colours.push_back(HexColour(LabelColorOf(static_cast<std::uint8_t>(c))));
    ordered_json layouts = ordered_json::array();
    for (int l = 0; l < kLayoutCount; ++l)
        layouts.push_back(LayoutJson(static_cast<std::uint8_t>(l)));
    return JsonText({{"width", kPreviewWidth},
                     {"height", kPreviewHeight},
                     {"colours", colours},
                     {"layouts", layouts}});
}

} // namespace

ApiResponse Api::Layouts(const ApiRequest&, const Params&) {
    static const std::string text = LayoutsText();
    ApiResponse r;
    r.body = text;
    r.summary = "layouts";
    return r;
}

} // namespace kx::service
