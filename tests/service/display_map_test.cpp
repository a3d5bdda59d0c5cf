// The mapping file is checked whole at start; a mistake names the entry it is in.
#include <gtest/gtest.h>

#include "service/display_map.h"

namespace kx::service {
namespace {

// Parses text that must fail and returns its message; if it parses after all, the EXPECT inside
// fails with the input shown, besides the caller's own comparison.
std::string ErrorOf(const std::string& json) {
    std::string error;
    EXPECT_FALSE(ParseDisplayMap(json, error).has_value()) << json;
    return error;
}

TEST(DisplayMap, ReadsBothKindsOfDisplay) {
    std::string error;
    // The three entries cover the shapes: screen plus index is v5.0, address is v3.1, and index
    // alone takes screen 0.
    const auto map = ParseDisplayMap(
        R"({"displays": [{"tsl": {"screen": 0, "index": 1}, "device": "127.0.0.2", "line": 0},
                         {"tsl": {"address": 3}, "device": "127.0.0.2", "line": 1,
                          "tally": {"idle": 1, "amber": 6}},
                         {"tsl": {"index": 0}, "device": "127.0.0.3", "line": 3,
                          "tally": {"idle": 0}}]})",
        error);
    ASSERT_TRUE(map) << error;
    ASSERT_EQ(map->entries.size(), 3u);
    const DisplayEntry& v50 = map->entries[0];
    EXPECT_EQ(v50.version, TslVersion::V50);
    EXPECT_EQ(v50.index, 1);
    EXPECT_EQ(v50.device_ip, 0x7F000002u);
    // No tally key means no tally settings, so the optional is empty.
    EXPECT_FALSE(v50.tally);
    const DisplayEntry& v31 = map->entries[1];
    EXPECT_EQ(v31.version, TslVersion::V31);
    EXPECT_EQ(v31.index, 3);
    EXPECT_EQ(v31.line, 1);
    ASSERT_TRUE(v31.tally);
    EXPECT_EQ(v31.tally->idle, 1);
    EXPECT_EQ(v31.tally->amber, 6);
    // Screen 0 when left out; amber Yellow (6) when left out.
    EXPECT_EQ(map->entries[2].screen, 0);
    EXPECT_EQ(map->entries[2].tally->amber, 6);
    // An empty list is a valid (if idle) mapping.
    EXPECT_TRUE(ParseDisplayMap(R"({"displays": []})", error));
}

TEST(DisplayMap, ErrorsNameTheEntryAndTheKey) {
    // The messages run from the outside in: JSON syntax, the top-level type, its keys, then each
    // entry by index with the path of the nested key.
    EXPECT_EQ(ErrorOf("{"), "not valid JSON");
    EXPECT_EQ(ErrorOf("[]"), "the mapping must be an object");
    EXPECT_EQ(ErrorOf(R"({"display": []})"), "the mapping: unknown key \"display\"");
    EXPECT_EQ(ErrorOf(R"({"displays": {}})"), "\"displays\" must be a list of displays");
    const std::string ok = R"({"tsl": {"index": 1}, "device": "127.0.0.2", "line": 0})";
    EXPECT_EQ(ErrorOf(R"({"displays": [)" + ok + R"(, {"tsl": {"index": 2}, "device": "127.0.0.2",
                          "line": 4}]})"),
              "displays[1]: \"line\" must be an integer 0 to 3");
    EXPECT_EQ(
        ErrorOf(R"({"displays": [{"tsl": {"index": 1}, "device": "127.0.0.256", "line": 0}]})"),
        "displays[0]: \"device\" \"127.0.0.256\" is not a device address (a dotted quad "
        "such as 192.168.1.20)");
    // 127 is one past the top of the address range.
    EXPECT_EQ(
        ErrorOf(R"({"displays": [{"tsl": {"address": 127}, "device": "127.0.0.2", "line": 0}]})"),
        "displays[0].tsl: \"address\" must be an integer 0 to 126");
    // A tsl object takes either address or index, not both; the second key is reported as unknown.
    EXPECT_EQ(ErrorOf(R"({"displays": [{"tsl": {"address": 1, "index": 2}, "device": "127.0.0.2",
                          "line": 0}]})"),
              "displays[0].tsl: unknown key \"index\"");
    // 65535 is refused in the map; the Match test below uses 0xFFFF in updates, where it matches
    // displays instead of naming one.
    EXPECT_EQ(
        ErrorOf(R"({"displays": [{"tsl": {"index": 65535}, "device": "127.0.0.2", "line": 0}]})"),
        "displays[0].tsl: \"index\" must be an integer 0 to 65534");
    // A tally must name its idle colour; amber alone is not enough.
    EXPECT_EQ(ErrorOf(R"({"displays": [{"tsl": {"index": 1}, "device": "127.0.0.2", "line": 0,
                          "tally": {"amber": 6}}]})"),
              "displays[0].tally: \"idle\" is missing");
    EXPECT_EQ(ErrorOf(R"({"displays": [{"tsl": {"index": 1}, "device": "127.0.0.2", "line": 0,
                          "tally": {"idle": 16}}]})"),
              "displays[0].tally: \"idle\" must be an integer 0 to 15");
    EXPECT_EQ(ErrorOf(R"({"displays": [{"device": "127.0.0.2", "line": 0}]})"),
              "displays[0]: \"tsl\" is missing");
    // Wrong types get the same message as values out of range: a string index, a fractional line
    // and a numeric device are all refused, never converted.
    EXPECT_EQ(
        ErrorOf(R"({"displays": [{"tsl": {"index": "1"}, "device": "127.0.0.2", "line": 0}]})"),
        "displays[0].tsl: \"index\" must be an integer 0 to 65534");
    EXPECT_EQ(
        ErrorOf(R"({"displays": [{"tsl": {"index": 1}, "device": "127.0.0.2", "line": 0.5}]})"),
        "displays[0]: \"line\" must be an integer 0 to 3");
    EXPECT_EQ(ErrorOf(R"({"displays": [{"tsl": {"index": 1}, "device": 2130706434, "line": 0}]})"),
              "displays[0]: \"device\" must be text");
}

TEST(DisplayMap, SendersLimitWhoIsHeard) {
    std::string error;
    auto map =
        ParseDisplayMap(R"({"displays": [], "senders": ["192.0.2.10", "127.0.0.7"]})", error);
    ASSERT_TRUE(map) << error;
    EXPECT_TRUE(map->Hears(0xC000020A));
    EXPECT_TRUE(map->Hears(0x7F000007));
    EXPECT_FALSE(map->Hears(0xC000020B));
    // Without the list every host is heard.
    map = ParseDisplayMap(R"({"displays": []})", error);
    ASSERT_TRUE(map) << error;
    EXPECT_TRUE(map->Hears(0xC000020B));

    // An empty list and a single string in place of a list get this same message.
    const std::string kNotAList = "\"senders\" must be a list of one or more addresses (leave it "
                                  "out to hear every host)";
    EXPECT_EQ(ErrorOf(R"({"displays": [], "senders": []})"), kNotAList);
    EXPECT_EQ(ErrorOf(R"({"displays": [], "senders": "192.0.2.10"})"), kNotAList);
    // The bad sender is always the second entry, so the message says senders[1] and shows the
    // value as written in the JSON; the all-zero and all-ones addresses, a leading space, a bare
    // number and null are all refused.
    for (const auto& [sender, shown] : std::vector<std::pair<std::string, std::string>>{
             {R"("192.0.2.256")", R"("192.0.2.256")"},
             {R"("0.0.0.0")", R"("0.0.0.0")"},
             {R"("255.255.255.255")", R"("255.255.255.255")"},
             {R"(" 192.0.2.10")", R"(" 192.0.2.10")"},
             {"3221226002", "3221226002"},
             {"null", "null"},
         })
        EXPECT_EQ(ErrorOf(R"({"displays": [], "senders": ["192.0.2.10", )" + sender + "]}"),
                  "senders[1]: " + shown +
                      " is not a host address (a dotted quad such as 192.0.2.10)");
}

TEST(DisplayMap, TwoDisplaysMayNotWriteOneLabel) {
    // The first clash decides the message: displays[1] names another device and clashes with
    // nothing, while displays[2] repeats displays[0]'s device and line even though its TSL version
    // differs.
    EXPECT_EQ(ErrorOf(R"({"displays": [
                {"tsl": {"index": 1}, "device": "127.0.0.2", "line": 2},
                {"tsl": {"index": 2}, "device": "127.0.0.3", "line": 2},
                {"tsl": {"address": 9}, "device": "127.0.0.2", "line": 2}]})"),
              "displays[2]: device 127.0.0.2 line 2 is already driven by displays[0]");
}

TEST(DisplayMap, BroadcastIndexesMatchEveryDisplayOfTheirVersion) {
    std::string error;
    const auto map = ParseDisplayMap(
        R"({"displays": [{"tsl": {"screen": 0, "index": 0}, "device": "127.0.0.2", "line": 0},
                         {"tsl": {"screen": 1, "index": 0}, "device": "127.0.0.2", "line": 1},
                         {"tsl": {"address": 0}, "device": "127.0.0.2", "line": 2}]})",
        error);
    ASSERT_TRUE(map) << error;
    // Builds an update from only version, screen and index, and returns the lines of the entries
    // it matches, in map order.
    auto hits = [&](TslVersion v, std::uint16_t screen, std::uint16_t index) {
        TslUpdate u;
        u.version = v;
        u.screen = screen;
        u.index = index;
        std::vector<int> lines;
        for (const DisplayEntry* e : map->Match(u))
            lines.push_back(e->line);
        return lines;
    };
    EXPECT_EQ(hits(TslVersion::V50, 0, 0), (std::vector<int>{0}));
    EXPECT_EQ(hits(TslVersion::V50, 1, 0), (std::vector<int>{1}));
    // Screen 0xFFFF reaches both v5.0 entries; index 0xFFFF on screen 0 reaches only that screen's
    // entry.
    EXPECT_EQ(hits(TslVersion::V50, 0xFFFF, 0), (std::vector<int>{0, 1}));
    EXPECT_EQ(hits(TslVersion::V50, 0, 0xFFFF), (std::vector<int>{0}));
    // No entry is on screen 2, so nothing matches.
    EXPECT_EQ(hits(TslVersion::V50, 2, 0), (std::vector<int>{}));
    // A v3.1 address and a v5.0 index with the same number are different displays.
    EXPECT_EQ(hits(TslVersion::V31, 0, 0), (std::vector<int>{2}));
}

} // namespace
} // namespace kx::service
