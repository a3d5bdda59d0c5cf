#pragma once
// The service's HTTP interface on a loopback port of its own, in front of a fake port, and a
// real HTTP client to talk to it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "service/service.h"
#include "tests/service/fake_port.h"
#include "tests/support/private_network.h"

namespace kx::service::test {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { KX_REQUIRE_PRIVATE_NETWORK(); }

    void Start(std::optional<std::string> token = std::nullopt, std::vector<std::string> hosts = {},
               std::vector<std::string> origins = {}) {
        ServiceOptions o;
        o.http.listen = {0x7F000001, 0};
        o.http.token = std::move(token);
        o.http.hosts = std::move(hosts);
        o.http.origins = std::move(origins);
        o.http.keep_alive_every = keep_alive_every;
        service = std::make_unique<Service>(port, std::move(o));
        std::string error;
        ASSERT_TRUE(service->Start(error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", service->HttpPort());
        // Ten seconds, so an answer that never comes fails the test instead of blocking it.
        client->set_read_timeout(10, 0);
    }

    httplib::Result Put(const std::string& path, const std::string& body) {
        return client->Put(path.c_str(), headers, body, "application/json");
    }
    httplib::Result Post(const std::string& path, const std::string& body,
                         const char* type = "application/json") {
        return client->Post(path.c_str(), headers, body, type);
    }
    httplib::Result Get(const std::string& path) { return client->Get(path.c_str(), headers); }

    static nlohmann::json Json(const httplib::Result& r) {
        // With exceptions off, a body that is not JSON gives a discarded value whose is_object is
        // false, so Status records a failed expectation instead of throwing. The result passed in
        // must hold a response, which Status checks before calling this.
        return nlohmann::json::parse(r->body, nullptr, false);
    }

    // Status and, for errors, that the body is a JSON error object.
    static int Status(const httplib::Result& r) {
        // No response at all, such as a refused connection, is reported as -1 so it can never
        // match a real status.
        if (!r)
            return -1;
        if (r->status >= 400) {
            const auto j = Json(r);
            EXPECT_TRUE(j.is_object() && j.contains("error") && j["error"].is_string())
                << r->status << " " << r->body;
        }
        return r->status;
    }

    std::chrono::milliseconds keep_alive_every = std::chrono::seconds(15); // read by Start
    FakePort port;
    std::unique_ptr<Service> service;
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;
};

} // namespace kx::service::test
