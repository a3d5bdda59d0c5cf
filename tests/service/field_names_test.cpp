// Scripts that still name the position fields by their old spellings reach the same setting;
// what the service answers and documents uses only the right spellings.
#include <algorithm>
#include <string>
#include <vector>

#include "link/commands.h"
#include "model/field_names.h"
#include "service/openapi.h"
#include "tests/service/http_fixture.h"

namespace kx::service::test {
namespace {

using nlohmann::json;

// The device FakePort seeds, so the routes under this path always reach a known device.
const std::string kDev = "/api/v1/devices/127.0.0.2";

TEST_F(HttpTest, SettingRoutesTakeOldFieldSpellingsAndAnswerWithTheRightOnes) {
    // The job is compared only when status is 200, and the error text only otherwise.
    struct Case {
        const char* field;
        const char* body;
        int status;
        LineValueJob job;  // what reaches the device when accepted
        const char* error; // part of the error otherwise
    };
    // audio_postion with value 1 is refused with an error naming audio_position, so old spellings
    // are checked under the right name; audio_positon is no known name and is 404.
    const std::vector<Case> cases = {
        {"umd_position", R"({"value": 2, "line": 1})", 200, {0x96, 1, 2}, ""},
        {"umd_postion", R"({"value": 2, "line": 1})", 200, {0x96, 1, 2}, ""},
        {"audio_postion", R"({"value": 2, "line": 3})", 200, {0x9B, 3, 2}, ""},
        {"input_postion", R"({"value": 1, "line": 0})", 200, {0xA2, 0, 1}, ""},
        {"audio_postion", R"({"value": 1, "line": 0})", 400, {}, "audio_position"},
        {"audio_positon", R"({"value": 0, "line": 0})", 404, {}, "audio_positon"},
    };
    Start();
    for (const Case& c : cases) {
        const auto r = Put(kDev + "/settings/" + c.field, c.body);
        ASSERT_EQ(Status(r), c.status) << c.field << " " << c.body;
        if (c.status == 200) {
            // Only the last recorded job is checked; refused cases add none, so it is the job this
            // case added.
            EXPECT_EQ(std::get<LineValueJob>(port.Jobs().back().second), c.job) << c.field;
            continue;
        }
        const std::string error = Json(r)["error"];
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // No error, even one answering an old spelling, may print the misspelled form.
        EXPECT_EQ(error.find("postion"), std::string::npos) << error;
    }
    // Four accepted cases give four jobs, so the 400 and 404 cases reached no device.
    EXPECT_EQ(port.Jobs().size(), 4u);
}

TEST_F(HttpTest, ApplyTakesOldFieldSpellingsButNotBothAndReadsGiveTheRightOnes) {
    Start();
    const std::string right = R"({"umd_position": [0, 1, 2, 0], "audio_position": [2, 0, 2, 0],
                                  "input_position": [1, 1, 0, 2]})";
    const std::string old = R"({"umd_postion": [0, 1, 2, 0], "audio_postion": [2, 0, 2, 0],
                                "input_postion": [1, 1, 0, 2]})";
    ASSERT_EQ(Status(Post(kDev + "/apply", right)), 200);
    ASSERT_EQ(Status(Post(kDev + "/apply", old)), 200);
    auto jobs = port.Jobs();
    ASSERT_EQ(jobs.size(), 4u); // a read and a set-all each
    // The set-all block built from the old spellings equals the one from the right spellings.
    EXPECT_EQ(std::get<AllConfigJob>(jobs[3].second).block,
              std::get<AllConfigJob>(jobs[1].second).block);

    // One field under both spellings is refused although each alone is taken, and no job is sent.
    const auto both =
        Post(kDev + "/apply", R"({"input_position": [0, 0, 0, 0], "input_postion": [2, 2, 2, 2]})");
    ASSERT_EQ(Status(both), 400);
    EXPECT_EQ(Json(both)["error"], R"("input_postion" and "input_position" name the same field: )"
                                   R"(give only "input_position")");
    EXPECT_EQ(port.Jobs().size(), 4u);

    const auto read = Get(kDev);
    ASSERT_EQ(Status(read), 200);
    for (const char* key : {"umd_position", "audio_position", "input_position"})
        EXPECT_TRUE(Json(read).contains(key)) << key;
    // The read answer carries only the right spellings, whichever were used to write.
    EXPECT_EQ(read->body.find("postion"), std::string::npos) << read->body;
}

// The document is written by hand: it must list the fields the routes take under the names
// they print, and the old spellings only as deprecated.
TEST(OpenApiFieldNames, ListTheRightSpellingsAndTheOldOnesAsDeprecated) {
    const json doc = json::parse(OpenApiDocument());
    // Parameter 1 is the field path parameter; its schema is anyOf with the current names first
    // and the deprecated ones second.
    const json& field =
        doc["paths"]["/api/v1/devices/{ip}/settings/{field}"]["put"]["parameters"][1]["schema"];
    std::vector<std::string> names;
    // The expected names come from the command table, so a setting added there without a matching
    // document entry fails here.
    for (const CommandInfo& c : Commands())
        if (c.IsSetting())
            names.emplace_back(c.field);
    auto listed = field["anyOf"][0]["enum"].get<std::vector<std::string>>();
    // Both lists are sorted, so only the set of names must match, not their order.
    std::sort(names.begin(), names.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, names);
    json old = json::array();
    const json& config = doc["components"]["schemas"]["Configuration"]["properties"];
    // Each alias must have its right name in the Configuration schema and its old name marked
    // deprecated there; old keeps the alias order, which the second anyOf list must match exactly.
    for (const FieldAlias& a : DeprecatedFieldNames()) {
        old.push_back(a.old_name);
        EXPECT_TRUE(config.contains(a.name)) << a.name;
        EXPECT_EQ(config[std::string(a.old_name)]["deprecated"], true) << a.old_name;
    }
    EXPECT_EQ(field["anyOf"][1]["enum"], old);
    EXPECT_EQ(field["anyOf"][1]["deprecated"], true);
}

} // namespace
} // namespace kx::service::test
