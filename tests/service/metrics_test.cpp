// The metrics as a scraper reads them: the exact exposition for a known sequence of counts, and
// the served page checked by Prometheus's own tool.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "service/metrics.h"
#include "tests/service/http_fixture.h"
#include "tests/service/raw_http.h"

namespace kx::service::test {
namespace {

using ::testing::HasSubstr;

// Two devices, one with a name that needs every escape, and a count in every family.
void FillEveryFamily(Metrics& m) {
    m.SetDevices([] {
        return std::vector<DeviceGauge>{{"127.0.0.2", "Studio \"A\"\\1\nB", true, 1797166800.125},
                                        {"127.0.0.3", "", false, std::nullopt}};
    });
    // Three clients, rendered as the kx7214_event_clients gauge.
    m.SetEventClients([] { return std::size_t{3}; });
    // Only answered exchanges enter the histogram. 0.5, 0.125 and 4 give count 3 and sum 4.625,
    // with 0.125 first counted in the 0.25 bucket, 0.5 in the 0.5 bucket and 4 only in +Inf.
    m.Exchange("CMD_SET_OUTPUT_LAYOUT", "accepted", "http", 0.5);
    m.Exchange("CMD_SET_OUTPUT_LAYOUT", "accepted", "http", 0.125);
    m.Exchange("CMD_READ_ALL", "refused", "watch", 4);    // beyond every bucket but +Inf
    m.Exchange("CMD_READ_ALL", "no answer", "watch", 1);  // counted, but not a round trip
    m.Exchange("CMD_SET_UMD_TEXT", "not sent", "tsl", 0); // never left
    // Two watch changes and one apply change for the same device come out as two separate series.
    m.ConfigChange("127.0.0.2", "watch");
    m.ConfigChange("127.0.0.2", "watch");
    m.ConfigChange("127.0.0.2", "apply");
    m.TslMessage("v5.0", "udp");
    m.TslDropped("unmapped");
    // BREW and lowercase get both fold into method other with code 404, so that series reads 2.
    m.HttpRequest("GET", 200);
    m.HttpRequest("BREW", 404); // a stranger's method is "other"
    m.HttpRequest("get", 404);  // methods are case-sensitive
}

TEST(Metrics, AKnownSequenceGivesExactlyThisExposition) {
    Metrics m;
    FillEveryFamily(m);
    // Series within a family come out sorted by their label values, so no answer precedes refused
    // and apply precedes watch. An empty name is still printed as name="".
    EXPECT_EQ(
        m.Render(),
        R"(# HELP kx7214_device_up 1 while the device answers, 0 once it has missed two reads in a row.
# TYPE kx7214_device_up gauge
kx7214_device_up{device="127.0.0.2",name="Studio \"A\"\\1\nB"} 1
kx7214_device_up{device="127.0.0.3",name=""} 0
# HELP kx7214_device_last_seen_timestamp_seconds When the device last answered, in seconds since the epoch.
# TYPE kx7214_device_last_seen_timestamp_seconds gauge
kx7214_device_last_seen_timestamp_seconds{device="127.0.0.2",name="Studio \"A\"\\1\nB"} 1797166800.125
# HELP kx7214_exchanges_total Exchanges with the devices, by what came of them.
# TYPE kx7214_exchanges_total counter
kx7214_exchanges_total{command="CMD_READ_ALL",outcome="no answer",source="watch"} 1
kx7214_exchanges_total{command="CMD_READ_ALL",outcome="refused",source="watch"} 1
kx7214_exchanges_total{command="CMD_SET_OUTPUT_LAYOUT",outcome="accepted",source="http"} 2
kx7214_exchanges_total{command="CMD_SET_UMD_TEXT",outcome="not sent",source="tsl"} 1
# HELP kx7214_exchange_duration_seconds Round trip of the exchanges a device answered.
# TYPE kx7214_exchange_duration_seconds histogram
kx7214_exchange_duration_seconds_bucket{le="0.001"} 0
kx7214_exchange_duration_seconds_bucket{le="0.0025"} 0
kx7214_exchange_duration_seconds_bucket{le="0.005"} 0
kx7214_exchange_duration_seconds_bucket{le="0.01"} 0
kx7214_exchange_duration_seconds_bucket{le="0.025"} 0
kx7214_exchange_duration_seconds_bucket{le="0.05"} 0
kx7214_exchange_duration_seconds_bucket{le="0.1"} 0
kx7214_exchange_duration_seconds_bucket{le="0.25"} 1
kx7214_exchange_duration_seconds_bucket{le="0.5"} 2
kx7214_exchange_duration_seconds_bucket{le="1"} 2
kx7214_exchange_duration_seconds_bucket{le="2"} 2
kx7214_exchange_duration_seconds_bucket{le="+Inf"} 3
kx7214_exchange_duration_seconds_sum 4.625
kx7214_exchange_duration_seconds_count 3
# HELP kx7214_config_changes_total Configuration changes, by who made them.
# TYPE kx7214_config_changes_total counter
kx7214_config_changes_total{device="127.0.0.2",source="apply"} 1
kx7214_config_changes_total{device="127.0.0.2",source="watch"} 2
# HELP kx7214_tsl_messages_total TSL UMD messages received.
# TYPE kx7214_tsl_messages_total counter
kx7214_tsl_messages_total{protocol="v5.0",transport="udp"} 1
# HELP kx7214_tsl_dropped_total TSL UMD messages dropped, by why.
# TYPE kx7214_tsl_dropped_total counter
kx7214_tsl_dropped_total{reason="unmapped"} 1
# HELP kx7214_http_requests_total HTTP requests answered, by their status code.
# TYPE kx7214_http_requests_total counter
kx7214_http_requests_total{method="GET",code="200"} 1
kx7214_http_requests_total{method="other",code="404"} 2
# HELP kx7214_event_clients Clients following the event stream.
# TYPE kx7214_event_clients gauge
kx7214_event_clients 3
)");
}

// Prometheus's own check of the served page (Debian's prometheus package has the tool).
TEST_F(HttpTest, TheServedMetricsPassPromtool) {
    // A nonzero exit from the version check is taken to mean promtool is absent. With CI set that
    // fails the test; otherwise the test is skipped.
    if (std::system("promtool --version >/dev/null 2>&1") != 0) {
        if (std::getenv("CI") != nullptr)
            FAIL() << "promtool is missing (apt-get install prometheus)";
        GTEST_SKIP() << "promtool is missing (apt-get install prometheus)";
    }
    Start();
    // Counters gives the running service's Metrics, so the served page carries every family as
    // well as the service's own counts.
    FillEveryFamily(service->Counters());
    RawConnection raw(service->HttpPort());
    // Both requests share one connection. The BREW is answered before the page is rendered, so the
    // page already counts it as other with 405.
    EXPECT_EQ(raw.Exchange("BREW /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").status, 405);
    const RawAnswer page = raw.Exchange("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_EQ(page.status, 200);
    EXPECT_THAT(page.head, HasSubstr("Content-Type: text/plain; version=0.0.4; charset=utf-8\r\n"));
    // Requests are counted with the status they were answered with.
    EXPECT_THAT(page.body,
                HasSubstr("\nkx7214_http_requests_total{method=\"other\",code=\"405\"} 1\n"));
    // A random suffix keeps concurrent runs from sharing the temporary files.
    const std::string unique = std::to_string(std::random_device()());
    const auto dir = std::filesystem::temp_directory_path();
    const auto page_file = dir / ("kx7214d-metrics-" + unique + ".txt");
    const auto report_file = dir / ("kx7214d-promtool-" + unique + ".txt");
    // Written in binary so the page bytes reach promtool unchanged.
    std::ofstream(page_file, std::ios::binary) << page.body;
    // promtool reads the page on standard input, and both its output streams go to the report
    // file.
    const std::string command = "promtool check metrics < '" + page_file.string() + "' > '" +
                                report_file.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream report;
    report << std::ifstream(report_file).rdbuf();
    // The files are removed before the checks, so a failing check leaves nothing behind.
    std::filesystem::remove(page_file);
    std::filesystem::remove(report_file);
    EXPECT_EQ(status, 0) << report.str();
    // Exit status 0 is not enough on its own: any output at all from promtool also fails the test.
    EXPECT_EQ(report.str(), "");
}

} // namespace
} // namespace kx::service::test
