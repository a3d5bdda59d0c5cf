// kx7214d's device table against simulated multiviewers: devices going offline and coming
// back, changes made on a device's own side, the service's own writes told once with their
// source, and what the events, the routes and the metrics say about it all.
#include <sstream>

#include "tests/service/service_fixture.h"
#include "tests/service/tsl_peer.h"

namespace kx::service::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Adds helpers to ServiceTest that start the port's table with a chosen watch period and then read
// back what the service reported: events filtered by type, word or source, the cached device
// route, and lines of the rendered metrics. Each helper reads the whole state again on every call,
// so it can sit inside an Eventually poll.
class DeviceTableTest : public ServiceTest {
protected:
    // Searched once at start; watched on a short period so that the tests stay fast.
    void Watch(std::chrono::milliseconds every, std::vector<std::uint32_t> listed = {}) {
        TableOptions table;
        table.search_every = 0ms;
        table.watch_every = every;
        // Listed addresses are asked directly, beside the single search; the last test here uses
        // this for a device that does not hear the broadcast and for an address where nothing
        // answers.
        table.listed = std::move(listed);
        // Each test calls this after Start(), so the table's rounds begin only once the service
        // and its simulated devices exist.
        port.Start(std::move(table));
    }

    // The data of the events of this type published so far, oldest first.
    std::vector<json> Events(std::string_view type) {
        std::vector<json> out;
        // Since(0) yields the whole published history, so every count taken from this is a total
        // since the service began, not since the previous call.
        for (const StreamEvent& e : service->Events().Since(0))
            if (e.type == type)
                out.push_back(json::parse(e.data));
        return out;
    }
    // Those that say `word` about `device` in their "event" key.
    int DeviceEvents(std::string_view word, std::string_view device = "127.0.0.2") {
        int n = 0;
        for (const json& e : Events("device"))
            n += e["event"] == word && e["device"] == device ? 1 : 0;
        return n;
    }
    // The tests count config events by source: "http" for writes made through the service, "watch"
    // for changes a round found on the device itself.
    std::vector<json> ConfigEvents(std::string_view source) {
        std::vector<json> out;
        for (const json& e : Events("config"))
            if (e["source"] == source)
                out.push_back(e);
        return out;
    }
    // The ?cached=1 form answers 200 only once the table holds a configuration for the device; the
    // tests poll it to know that a first read has finished before they change anything.
    bool Cached(const char* device = "/api/v1/devices/127.0.0.2?cached=1") {
        const auto r = client->Get(device);
        // A failed request counts as not cached, the same as any status other than 200.
        return r && r->status == 200;
    }
    // The metrics' lines that start with `prefix`.
    std::vector<std::string> MetricLines(std::string_view prefix) {
        std::vector<std::string> out;
        // Render gives the text of every counter; matching by prefix keeps one metric family, in
        // the order the renderer writes it.
        std::istringstream text(service->Counters().Render());
        for (std::string line; std::getline(text, line);)
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
    }
    // Enough time for several watch rounds at 50 ms; what must not happen has had its chance.
    static void SeveralRounds() { std::this_thread::sleep_for(400ms); }
};

TEST_F(DeviceTableTest, OfflineAfterTwoMissedReadsAndOnlineAgainOneEventEach) {
    sim::SimDevice& a = AddDevice(2, "Studio-A");
    Start();
    Watch(50ms);
    ASSERT_TRUE(Eventually([&] { return DeviceEvents("online") == 1; }));
    EXPECT_EQ(DeviceEvents("found"), 1);
    // Setting silent stops the replies without removing the device, so it stays in the list with
    // online false and the last_seen time of its last answer.
    a.silent = true;
    ASSERT_TRUE(Eventually([&] { return DeviceEvents("offline") == 1; }));
    const json offline = Json(client->Get("/api/v1/devices"));
    EXPECT_EQ(offline[0]["online"], false);
    EXPECT_TRUE(offline[0]["last_seen"].is_string());
    // More rounds pass with the device still silent and the count stays 1: offline is told on the
    // transition, not on each missed read.
    SeveralRounds();
    EXPECT_EQ(DeviceEvents("offline"), 1);
    a.silent = false;
    ASSERT_TRUE(Eventually([&] { return DeviceEvents("online") == 2; }));
    SeveralRounds();
    EXPECT_EQ(DeviceEvents("online"), 2);
    EXPECT_EQ(DeviceEvents("offline"), 1);
    EXPECT_EQ(Json(client->Get("/api/v1/devices"))[0]["online"], true);
}

TEST_F(DeviceTableTest, AChangeMadeOnTheDeviceIsAWatchChangeWithOldAndNewValues) {
    sim::SimDevice& a = AddDevice(2, "Studio-A");
    Start();
    Watch(50ms);
    ASSERT_TRUE(Eventually([&] { return Cached(); }));
    sim::DeviceConfig changed = a.Config();
    // block[2] is read back below as the route's output_layout, where the 12 written here shows
    // up.
    const int old_layout = changed.block[2];
    changed.block[2] = 12; // output layout
    // Both fields change in one SetConfig, so one watch round sees them together and tells them as
    // a single event with two entries, layout first.
    changed.SetUmdText(0, u"CAM1");
    a.SetConfig(changed);
    ASSERT_TRUE(Eventually([&] { return !ConfigEvents("watch").empty(); }));
    const json e = ConfigEvents("watch").at(0);
    EXPECT_EQ(e["device"], "127.0.0.2");
    EXPECT_EQ(e["name"], "Studio-A");
    ASSERT_EQ(e["changes"].size(), 2u) << e.dump();
    EXPECT_EQ(e["changes"][0],
              json({{"field", "output_layout"}, {"old", old_layout}, {"new", 12}}));
    EXPECT_EQ(e["changes"][1]["field"], "umd_text");
    EXPECT_EQ(e["changes"][1]["new"][0], "CAM1");
    EXPECT_EQ(e["changes"][1]["old"][1], e["changes"][1]["new"][1]); // all four entries
    EXPECT_EQ(Json(client->Get("/api/v1/devices/127.0.0.2?cached=1"))["output_layout"], 12);
    SeveralRounds();
    // Later rounds read the same configuration again; the count staying at 1 shows a round
    // compares with the cache instead of reporting every read.
    EXPECT_EQ(ConfigEvents("watch").size(), 1u);
}

// The service's own accepted writes are told once, by who made them, and never come back as
// changes made elsewhere when the next reads see them.
TEST_F(DeviceTableTest, OwnWritesAreToldOnceWithTheirSource) {
    AddDevice(2, "Studio-A");
    sim::SimDevice& refusing = AddDevice(3, "Edit-Bay", 2);
    // Status 5 makes this device refuse writes; the service turns that into HTTP 409 and an
    // outcome event carrying status 5.
    refusing.status = 5;
    Start();
    Watch(50ms);
    ASSERT_TRUE(Eventually([&] { return Cached(); }));
    auto r = client->Put("/api/v1/devices/127.0.0.2/settings/output_layout", R"({"value": 7})",
                         "application/json");
    ASSERT_TRUE(r && r->status == 200);
    r = client->Put("/api/v1/devices/127.0.0.2/umd/1/text", R"({"text": "CAM 2"})",
                    "application/json");
    ASSERT_TRUE(r && r->status == 200);
    r = client->Put("/api/v1/devices/127.0.0.3/settings/output_layout", R"({"value": 7})",
                    "application/json");
    // The refused write changed nothing, so it yields no config event; only the two accepted
    // writes appear under "http".
    ASSERT_TRUE(r && r->status == 409);
    // The write's answer comes after its event: the table holds it already.
    const auto http = ConfigEvents("http");
    ASSERT_EQ(http.size(), 2u);
    EXPECT_EQ(http[0]["changes"][0]["field"], "output_layout");
    EXPECT_EQ(http[0]["changes"][0]["new"], 7);
    EXPECT_EQ(http[1]["changes"][0]["field"], "umd_text");
    // umd/1/text is the second of the four lines, so the new array holds "CAM 2" at index 1.
    EXPECT_EQ(http[1]["changes"][0]["new"][1], "CAM 2");
    EXPECT_EQ(Json(client->Get("/api/v1/devices/127.0.0.2?cached=1"))["output_layout"], 7);
    SeveralRounds();
    EXPECT_TRUE(ConfigEvents("watch").empty());
    EXPECT_EQ(ConfigEvents("http").size(), 2u);
    // Every exchange is an outcome event; the watch's own reads are only counted.
    std::vector<json> outcomes;
    // Each event is copied so its time and ms can be removed; those vary between runs, while the
    // rest must match exactly and in the order the writes were made.
    for (json e : Events("outcome")) {
        EXPECT_TRUE(e["time"].is_string());
        e.erase("time");
        e.erase("ms");
        outcomes.push_back(e);
    }
    EXPECT_EQ(outcomes, (std::vector<json>{
                            {{"device", "127.0.0.2"},
                             {"command", "CMD_SET_OUTPUT_LAYOUT"},
                             {"outcome", "accepted"},
                             {"status", 0},
                             {"source", "http"}},
                            {{"device", "127.0.0.2"},
                             {"command", "CMD_SET_UMD_TEXT"},
                             {"outcome", "accepted"},
                             {"status", 0},
                             {"source", "http"}},
                            {{"device", "127.0.0.3"},
                             {"command", "CMD_SET_OUTPUT_LAYOUT"},
                             {"outcome", "refused"},
                             {"status", 5},
                             {"source", "http"}},
                        }));
    // Only commands starting with CMD_SET are compared, leaving out the reads and search whose
    // counts depend on how many rounds ran; the lines come sorted by label, which here differs
    // from the order of the writes.
    EXPECT_EQ(
        MetricLines("kx7214_exchanges_total{command=\"CMD_SET"),
        (std::vector<std::string>{
            R"(kx7214_exchanges_total{command="CMD_SET_OUTPUT_LAYOUT",outcome="accepted",source="http"} 1)",
            R"(kx7214_exchanges_total{command="CMD_SET_OUTPUT_LAYOUT",outcome="refused",source="http"} 1)",
            R"(kx7214_exchanges_total{command="CMD_SET_UMD_TEXT",outcome="accepted",source="http"} 1)"}));
    EXPECT_EQ(MetricLines("kx7214_config_changes_total{"),
              (std::vector<std::string>{
                  R"(kx7214_config_changes_total{device="127.0.0.2",source="http"} 2)"}));
    // Both devices are up, the refusing one included: a refusal is still an answer.
    EXPECT_EQ(
        MetricLines("kx7214_device_up{"),
        (std::vector<std::string>{R"(kx7214_device_up{device="127.0.0.2",name="Studio-A"} 1)",
                                  R"(kx7214_device_up{device="127.0.0.3",name="Edit-Bay"} 1)"}));
}

TEST_F(DeviceTableTest, TheListSaysWhereEachDeviceCameFromAndWhatItIs) {
    AddDevice(2, "Studio-A");
    // Beyond the broadcast: only asking at its address finds it.
    sim::DeviceOptions beyond = kx::test::SampleDevice(Ip(3), "Edit-Bay", 2);
    beyond.hears_limited_broadcast = false;
    host.AddDevice(beyond);
    sim::DeviceOptions other = kx::test::SampleDevice(Ip(4), "Truck", 3);
    other.hears_limited_broadcast = false;
    host.AddDevice(other);
    Start();
    // 127.0.0.9 is listed but nothing answers there.
    Watch(50ms, {Ip(3), Ip(9)});
    ASSERT_TRUE(Eventually([&] { return Cached("/api/v1/devices/127.0.0.3?cached=1"); }));
    // A direct request for an address neither listed nor searched finds the device and adds it
    // with origin "request"; the wait after it lets a round mark it online.
    ASSERT_EQ(client->Get("/api/v1/devices/127.0.0.4")->status, 200);
    ASSERT_TRUE(Eventually([&] { return DeviceEvents("online", "127.0.0.4") == 1; }));
    json list = Json(client->Get("/api/v1/devices"));
    // Four entries: two listed (one answering, one not), one from the search, one from the
    // request.
    ASSERT_EQ(list.size(), 4u) << list.dump();
    for (json& d : list) {
        // last_seen is null for an address that never answered, otherwise a time ending in Z; it
        // is removed so the rest of each entry can be compared exactly.
        EXPECT_TRUE(d["last_seen"].is_null() || d["last_seen"].get<std::string>().ends_with("Z"));
        d.erase("last_seen");
    }
    // In this run listed entries come first in the order given, then the searched device, then the
    // requested one.
    EXPECT_EQ(list[0]["origin"], "list");
    EXPECT_EQ(list[0]["ip"], "127.0.0.3");
    EXPECT_EQ(list[0]["name"], "Edit-Bay");
    EXPECT_EQ(list[0]["dev_addr"], 2);
    // An address that never answered still has a full entry, with its address as text, dev_addr 0,
    // null name and firmware, and online false.
    EXPECT_EQ(list[1], json::parse(R"({"index": 1, "text": "127.0.0.9", "ip": "127.0.0.9",
        "dev_type": 163, "dev_addr": 0, "name": null, "firmware": null, "online": false,
        "origin": "list"})"));
    EXPECT_EQ(list[2]["origin"], "search");
    EXPECT_EQ(list[2]["text"], "Studio_A_127.0.0.2");
    EXPECT_EQ(list[2]["firmware"], "Ver 1.6.2.3");
    EXPECT_EQ(list[2]["online"], true);
    EXPECT_EQ(list[3]["origin"], "request");
    EXPECT_EQ(list[3]["text"], "Truck_127.0.0.4");
    // The address is in the list, but with no configuration ever read the cached route answers
    // 404.
    EXPECT_EQ(client->Get("/api/v1/devices/127.0.0.9?cached=1")->status, 404);
}

const char* kMap = R"({"displays": [
    {"tsl": {"screen": 0, "index": 1}, "device": "127.0.0.2", "line": 0},
    {"tsl": {"address": 3}, "device": "127.0.0.2", "line": 3, "tally": {"idle": 1}}]})";

// The first byte is the address plus 0x80 (address 3 gives 0x83), then the control byte, then the
// text padded with spaces to 16 bytes; resize also cuts longer text to 16.
Bytes V31(std::uint8_t address, std::uint8_t control, std::string text) {
    text.resize(16, ' ');
    Bytes m{static_cast<std::uint8_t>(0x80 + address), control};
    m.insert(m.end(), text.begin(), text.end());
    return m;
}

// A label or tally that a sender repeats is no new event; the route shows the last of each.
TEST_F(DeviceTableTest, TslLabelsAndTalliesAreEventsWhenTheyChange) {
    sim::SimDevice& a = AddDevice(2, "Studio-A");
    Start(kMap, true);
    SendUdp(V50(1, 0x0004, "CAM 1")); // text tally red
    // The repeats are counted as v5.0 messages (four in all) but produce no second label or tally
    // event.
    SendUdp(V50(1, 0x0004, "CAM 1"));
    SendUdp(V31(3, 0x02, "ROUTER 7")); // tally 2: green
    SendUdp(V50(1, 0x0004, "CAM 1"));
    // Index 9 is in no display, so the message is dropped as unmapped.
    SendUdp(V50(9, 0, "NOWHERE"));
    // A single byte is not a whole message and is dropped as malformed.
    SendUdp({0x01});
    ASSERT_TRUE(Eventually([&] { return a.Config().UmdText(3) == u"ROUTER 7"; }));
    // The dropped counters are awaited on their own, since the device text above can arrive before
    // the last two messages are handled.
    ASSERT_TRUE(Eventually([&] { return MetricLines("kx7214_tsl_dropped_total{").size() == 2; }));
    EXPECT_EQ(
        MetricLines("kx7214_tsl_"),
        (std::vector<std::string>{R"(kx7214_tsl_messages_total{protocol="v3.1",transport="udp"} 1)",
                                  R"(kx7214_tsl_messages_total{protocol="v5.0",transport="udp"} 4)",
                                  R"(kx7214_tsl_dropped_total{reason="malformed"} 1)",
                                  R"(kx7214_tsl_dropped_total{reason="unmapped"} 1)"}));
    ASSERT_TRUE(Eventually([&] { return Events("tally").size() == 2; }));
    std::vector<json> seen;
    // Label events come first in the list only because the loop takes the types in this order, not
    // because of arrival order.
    for (const char* type : {"label", "tally"})
        for (json e : Events(type)) {
            EXPECT_TRUE(e["time"].is_string());
            e.erase("time");
            seen.push_back(e);
        }
    // Each display gives one label and one tally event despite the repeats; the v5.0 entry has no
    // tally in the map, so its colour is null, while the v3.1 entry's tally has one.
    EXPECT_EQ(seen, (std::vector<json>{
                        json::parse(R"({"device": "127.0.0.2", "line": 0, "text": "CAM 1",
                            "display": {"screen": 0, "index": 1}, "sender": "127.0.0.1"})"),
                        json::parse(R"({"device": "127.0.0.2", "line": 3, "text": "ROUTER 7",
                            "display": {"address": 3}, "sender": "127.0.0.1"})"),
                        json::parse(R"({"device": "127.0.0.2", "line": 0, "tally": "red",
                            "colour": null, "display": {"screen": 0, "index": 1},
                            "sender": "127.0.0.1"})"),
                        json::parse(R"({"device": "127.0.0.2", "line": 3, "tally": "green",
                            "colour": 4, "display": {"address": 3}, "sender": "127.0.0.1"})"),
                    }));
    // The tsl route keeps the latest label and tally of each display, with its sender and time.
    json displays = Json(client->Get("/api/v1/tsl"))["displays"];
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_TRUE(displays[0]["time"].is_string());
    displays[0].erase("time");
    EXPECT_EQ(displays[0], json::parse(R"({"tsl": {"screen": 0, "index": 1},
        "device": "127.0.0.2", "line": 0, "label": "CAM 1", "tally": "red",
        "sender": "127.0.0.1"})"));
    EXPECT_EQ(displays[1]["tally"], "green");
    // The label sends (and the question that taught the port the device's address byte) are
    // outcome events of their own.
    const auto sends = [&] {
        std::vector<json> out;
        for (const json& e : Events("outcome"))
            if (e["command"] != "CMD_SEARCH")
                out.push_back(e);
        return out;
    };
    // Three sends besides the search: the two texts and the background colour of the tallied v3.1
    // line; repeats and dropped messages send nothing.
    ASSERT_TRUE(Eventually([&] { return sends().size() == 3; }));
    // Every outcome, the search included, is put down to "tsl", since TSL input caused it.
    for (const json& e : Events("outcome"))
        EXPECT_EQ(e["source"], "tsl");
}

} // namespace
} // namespace kx::service::test
