// The OpenAPI document and the served routes describe the same interface, in both directions.
#include <algorithm>
#include <cctype>

#include "service/http_routes.h"
#include "service/openapi.h"
#include "tests/service/http_fixture.h"
#include "tests/service/raw_http.h"

namespace kx::service::test {
namespace {

using nlohmann::json;

// Parsed afresh on each call, so each test works on a copy of its own.
json Document() {
    return json::parse(OpenApiDocument());
}

// OpenAPI keys an operation by its method in lower case ("get"), while a route carries it as
// written, for example "GET". The cast through unsigned char keeps std::tolower defined for bytes
// above 127.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The parameter as written, or the one its $ref points to.
const json& Resolve(const json& doc, const json& parameter) {
    // Only references into components/parameters are followed, and the name is whatever follows
    // the last '/': "#/components/parameters/Ip" looks up "Ip".
    if (!parameter.contains("$ref"))
        return parameter;
    const std::string ref = parameter["$ref"];
    return doc["components"]["parameters"][ref.substr(ref.rfind('/') + 1)];
}

// The path with every {name} replaced by its parameter's example.
std::string Concrete(const json& doc, std::string path, const json& operation) {
    // An operation without a parameters list gives an empty array, so its path comes back as
    // written. Query and header parameters are skipped.
    for (const json& p : operation.value("parameters", json::array())) {
        const json& param = Resolve(doc, p);
        if (param["in"] != "path")
            continue;
        const std::string name = "{" + param["name"].get<std::string>() + "}";
        const json& example = param["example"];
        // A string example goes in without its quotes. Any other example goes in as its JSON text,
        // so the number 3 becomes "3".
        const std::string value = example.is_string() ? example.get<std::string>() : example.dump();
        // Each path parameter must appear in the path as {name}. Only its first occurrence is
        // replaced.
        path.replace(path.find(name), name.size(), value);
    }
    return path;
}

TEST(OpenApi, IsAnOpenApi3DocumentWhoseReferencesResolve) {
    const json doc = Document();
    EXPECT_EQ(doc["openapi"], "3.0.3");
    const std::string text(OpenApiDocument());
    // The raw text is scanned rather than the parsed tree, so every local reference is found
    // wherever it sits. This relies on the exact spacing of "$ref": "#/ in the text.
    for (std::size_t at = text.find("\"$ref\": \"#/"); at != std::string::npos;
         at = text.find("\"$ref\": \"#/", at + 1)) {
        // "$ref": " is nine characters long, so at + 9 is the '#' and at + 10 the '/'. The pointer
        // then reads "/components/parameters/Ip", which json_pointer accepts.
        const std::size_t start = at + 10;
        const std::string pointer = text.substr(start, text.find('"', start) - start);
        EXPECT_TRUE(doc.contains(json::json_pointer(pointer))) << pointer;
    }
}

TEST(OpenApi, EveryRouteIsDocumented) {
    const json doc = Document();
    for (const Route& r : Routes()) {
        const std::string path(r.path);
        // ASSERT rather than EXPECT, because the next line indexes doc["paths"][path], which needs
        // the key to be there.
        ASSERT_TRUE(doc["paths"].contains(path)) << path;
        EXPECT_TRUE(doc["paths"][path].contains(Lower(r.method))) << r.method << " " << path;
    }
}

TEST_F(HttpTest, EveryDocumentedOperationIsServed) {
    Start();
    const json doc = Document();
    const json served = Json(Get("/api/v1/openapi.json"));
    // The document the service serves must be the same JSON as the one built in the code.
    EXPECT_EQ(served, doc);
    int operations = 0;
    for (const auto& [path, item] : doc["paths"].items()) {
        for (const auto& [method, operation] : item.items()) {
            const std::string concrete = Concrete(doc, path, operation);
            std::string body;
            if (operation.contains("requestBody"))
                body = operation["requestBody"]["content"]["application/json"]["example"].dump();
            // Any other key under a path, such as a path-level parameters list, fails the test
            // here.
            ASSERT_TRUE(method == "get" || method == "put" || method == "post") << method;
            // In a JSON pointer "~1" stands for '/', so this looks for the text/event-stream
            // content of the 200 response.
            if (operation.contains(
                    json::json_pointer("/responses/200/content/text~1event-stream"))) {
                // A stream never ends: its head says whether it is served.
                RawConnection stream(service->HttpPort());
                // The head carries no Content-Length, so Read returns after the head while the
                // stream stays open. A stream is always requested with GET.
                EXPECT_EQ(
                    stream.Exchange("GET " + concrete + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                        .status,
                    200);
                ++operations;
                continue;
            }
            const httplib::Result r = method == "get"   ? Get(concrete)
                                      : method == "put" ? Put(concrete, body)
                                                        : Post(concrete, body);
            ASSERT_TRUE(r) << method << " " << concrete;
            // The example request is carried out: a device answers with its outcome.
            EXPECT_EQ(r->status, 200) << method << " " << concrete << ": " << r->body;
            ++operations;
        }
    }
    // Every route is documented and every documented operation is served. Equal counts then show
    // that the document has no operation beyond the route table.
    EXPECT_EQ(operations, static_cast<int>(Routes().size()));
}

} // namespace
} // namespace kx::service::test
