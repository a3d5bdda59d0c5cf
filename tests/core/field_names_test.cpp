// The configuration JSON spells the position fields right; scripts that still send the old
// spellings are read as before, and a document that gives both spellings of one field is
// refused rather than letting either silently win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/config_json.h"

namespace kx {
namespace {

using nlohmann::json;

// Refuses position values past 2 under the field's current name only, so that a value read
// through an old spelling shows it reached the check by its current name.
const ConfigChecks kChecks{
    [](std::string_view field, unsigned value) -> std::optional<std::string> {
        if (field.ends_with("_position") && value > 2)
            return "must be 0 to 2";
        return std::nullopt;
    },
    [](std::string_view, const std::u16string&) -> std::optional<std::string> {
        return std::nullopt;
    }};

struct ReadCase {
    const char* doc;
    const char* stored; // the positions afterwards, as the configuration JSON writes them
    const char* error;  // or the document's refusal
};

TEST(FieldNames, ConfigurationJsonReadsOldSpellingsAndWritesOnlyTheRightOnes) {
    const std::vector<ReadCase> cases = {
        {R"({"umd_position": [1, 2, 0, 1]})", R"({"umd_position": [1, 2, 0, 1]})", ""},
        {R"({"umd_postion": [1, 2, 0, 1]})", R"({"umd_position": [1, 2, 0, 1]})", ""},
        {R"({"audio_postion": [0, 2, 2, 0], "input_postion": [2, 1, 0, 0]})",
         R"({"audio_position": [0, 2, 2, 0], "input_position": [2, 1, 0, 0]})", ""},
        {R"({"audio_postion": [0, 2, 2, 0], "audio_position": [0, 2, 2, 0]})", "",
         R"("audio_postion" and "audio_position" name the same field: give only "audio_position")"},
        // The error names the key as the sender wrote it.
        {R"({"input_postion": [0, 0, 0, 3]})", "", R"("input_postion": must be 0 to 2)"},
        {R"({"umd_postion": [0, 0]})", "",
         R"("umd_postion" must be a list of 4 entries, one per input)"},
        {R"({"audio_positon": [0, 0, 0, 0]})", "", R"(unknown key "audio_positon")"},
    };
    for (const ReadCase& c : cases) {
        SessionState s;
        std::string error;
        const bool stored = ConfigFromJson(json::parse(c.doc), kChecks, s, error);
        EXPECT_EQ(error, c.error) << c.doc;
        if (!stored)
            continue;
        const std::string written = ConfigToJson(s).dump();
        json expected = json::parse(ConfigToJson(SessionState{}).dump());
        expected.merge_patch(json::parse(c.stored));
        EXPECT_EQ(json::parse(written), expected) << c.doc;
        EXPECT_EQ(written.find("postion"), std::string::npos) << written;
    }
}

} // namespace
} // namespace kx
