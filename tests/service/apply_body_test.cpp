// A settings file's text sent to apply: what it lays over the device's configuration, and which
// texts are refused before the device is asked anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/read_all.h"
#include "model/config_json.h"
#include "service/openapi.h"
#include "service/request_body.h"
#include "tests/service/http_fixture.h"

namespace kx::service::test {
namespace {

using nlohmann::json;

// A device on which nothing is 0 and no text is empty, so that a key read as 0 shows.
SessionState Busy() {
    SessionState s;
    auto& r = s.m_all_kx7214_page_data;
    r.kx7214_output_format = 4;
    r.kx7214_border_color = 2;
    r.kx7214_output_layout = 3;
    r.kx7214_border_enable = 1;
    for (std::size_t i = 0; i < kLineCount; ++i) {
        r.kx7214_umd_enable[i] = r.kx7214_audio_enable[i] = r.kx7214_input_enable[i] = 1;
        r.kx7214_umd_postion[i] = r.kx7214_input_postion[i] = 2;
        r.kx7214_umd_text_color[i] = r.kx7214_input_text_color[i] = 7;
        r.kx7214_umd_back_color[i] = r.kx7214_input_back_color[i] = 9;
        r.kx7214_audio_postion[i] = 2;
        r.kx7214_audio_in_ch[i] = 5;
    }
    s.m_device_name = u"Edit-Bay";
    s.m_umd_text = {u"A", u"B", u"C", u"D"};
    return s;
}

json Config(const SessionState& s) {
    return json::parse(ConfigToJson(s).dump());
}

struct Laid {
    const char* body;
    const char* changed; // what differs from the device afterwards, in the JSON shape of a read
};

TEST(ApplyBodyText, LaysOnlyTheKeysItHoldsOverTheDevice) {
    const std::vector<Laid> cases = {
        {"[Page_Scale]\nOutput_Layouts=12\n", R"({"output_layout": 12})"},
        // The panel writes the scale keys with a leading blank, CRLF line ends and all 52 keys;
        // blanks around a value are no part of it.
        {"[Page_Scale]\r\n Output_Layouts= 15 \r\n Border_Enable=0\r\n",
         R"({"output_layout": 15, "border_enable": 0})"},
        {"[page_overlay]\numd_enable_line_4=0\nUMD_CHAR_LINE_2=CAM 2\n",
         R"({"umd_enable": [1, 1, 1, 0], "umd_text": ["A", "CAM 2", "C", "D"]})"},
        // A key that is there with nothing after it empties the label.
        {"[Page_Overlay]\nUmd_Char_Line_1=\n", R"({"umd_text": ["", "B", "C", "D"]})"},
        {"[Page_Overlay]\nUmd_Char_Line_3=0123456789abcdef\n",
         R"({"umd_text": ["A", "B", "0123456789abcdef", "D"]})"},
        // The panel's list shows Right as 1 and may have saved it so; the block carries 2.
        {"[Page_Audio]\nAudio_Postion_Line_1=0\nAudio_Postion_Line_2=1\n",
         R"({"audio_position": [0, 1, 2, 2]})"},
        {"[Page_Input]\nInput_Back_Color_Line_2=\t15\n[Other]\nOutput_Layouts=1\n; note\n",
         R"({"input_back_color": [9, 15, 9, 9]})"},
    };
    for (const Laid& c : cases) {
        SessionState state = Busy();
        ApplyBody("text/plain; charset=utf-8", c.body).ApplyTo(state);
        json expected = Config(Busy());
        expected.merge_patch(json::parse(c.changed));
        EXPECT_EQ(Config(state), expected) << c.body;
    }
}

struct Refused {
    std::string body;
    const char* message;
};

TEST(ApplyBodyText, RefusesAWrongValueNamingItsKey) {
    const std::vector<Refused> cases = {
        {"[Page_Scale]\n Output_Layouts=300\n",
         R"([Page_Scale] Output_Layouts: must be 0 to 15, not "300")"},
        {"[Page_Scale]\nOutput_Layouts=99999999999999999999\n",
         R"([Page_Scale] Output_Layouts: must be 0 to 15, not "99999999999999999999")"},
        {"[Page_Scale]\nOutput_Layouts=-1\n",
         R"([Page_Scale] Output_Layouts: must be a whole number, not "-1")"},
        {"[Page_Scale]\nOutput_Layouts=12abc\n",
         R"([Page_Scale] Output_Layouts: must be a whole number, not "12abc")"},
        {"[Page_Scale]\nOutput_Layouts=\n",
         R"([Page_Scale] Output_Layouts: must be a whole number, not "")"},
        {"[Page_Scale]\nOutput_Format=" + std::string(40, 'x') + "\n",
         R"([Page_Scale] Output_Format: must be a whole number, not "xxxxxxxxxxxxxxxxxxxxxxxx...")"},
        {"[Page_Overlay]\nUmd_Enable_Line_4=2\n",
         R"([Page_Overlay] Umd_Enable_Line_4: must be 0 to 1, not "2")"},
        {"[Page_Audio]\nAudio_Postion_Line_3=3\n",
         R"([Page_Audio] Audio_Postion_Line_3: must be 0 to 2, not "3")"},
        {"[Page_Input]\nInput_Text_Color_Line_1=16\n",
         R"([Page_Input] Input_Text_Color_Line_1: must be 0 to 15, not "16")"},
        {"[Page_Overlay]\nUmd_Char_Line_2=0123456789abcdefg\n",
         "[Page_Overlay] Umd_Char_Line_2: the device keeps at most 16 UTF-16 code units"},
        // One bad value refuses the whole text, good keys before it included.
        {"[Page_Scale]\nOutput_Layouts=12\n[Page_Input]\nInput_Enable_Line_2=7\n",
         R"([Page_Input] Input_Enable_Line_2: must be 0 to 1, not "7")"},
        {"hello", "the body holds none of the settings file's keys"},
        {"[Other]\nOutput_Layouts=12\n", "the body holds none of the settings file's keys"},
    };
    for (const Refused& c : cases) {
        try {
            ApplyBody("text/plain", c.body);
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const BodyError& e) {
            EXPECT_EQ(e.message, c.message) << c.body;
        }
    }
}

// The example the OpenAPI document gives for a settings file's text changes the layout and
// nothing else in the block that is sent.
TEST_F(HttpTest, TheDocumentedSettingsTextChangesOnlyTheLayout) {
    port.device = Busy();
    Start();
    const std::string example =
        json::parse(OpenApiDocument())["paths"]["/api/v1/devices/{ip}/apply"]["post"]["requestBody"]
                                      ["content"]["text/plain"]["example"];
    const auto r = Post("/api/v1/devices/127.0.0.2/apply", example, "text/plain");
    ASSERT_EQ(Status(r), 200);
    const auto jobs = port.Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    auto expected = PackedBlock(Busy());
    ASSERT_NE(expected[2], 12);
    expected[2] = 12; // the output layout's byte
    EXPECT_EQ(std::get<AllConfigJob>(jobs[1].second).block, expected);
    // A value out of range is refused before the device is asked anything.
    const auto bad =
        Post("/api/v1/devices/127.0.0.2/apply", "[Page_Scale]\nOutput_Layouts=300\n", "text/plain");
    ASSERT_EQ(Status(bad), 400);
    EXPECT_EQ(Json(bad)["error"], R"([Page_Scale] Output_Layouts: must be 0 to 15, not "300")");
    EXPECT_EQ(port.Jobs().size(), 2u);
}

} // namespace
} // namespace kx::service::test
