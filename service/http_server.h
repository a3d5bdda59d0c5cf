#pragma once
// The HTTP listener in front of the Api. Sockets are read and written without blocking on one
// thread, so a client that sends slowly, or opens a connection and sends nothing, costs a socket
// and a buffer but never a handler thread; every request must arrive whole within a deadline.
// Only whole requests go to the handler threads, which wait for the devices.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/socket.h"
#include "service/api.h"
#include "service/metrics.h"

namespace kx::service {

struct HttpOptions {
    platform::Endpoint listen{0x7F000001, 8723}; // port 0: any free port
    std::optional<std::string> token;
    std::vector<std::string> hosts;   // --host
    std::vector<std::string> origins; // --allow-origin
    // Every event stream carries a comment this often, so that proxies and browsers do not
    // take a quiet stream for a dead one.
    std::chrono::milliseconds keep_alive_every = std::chrono::seconds(15);
};

struct HttpLimits {
    static constexpr std::size_t kMaxBody = 64 * 1024;
    static constexpr std::size_t kMaxHead = 8 * 1024;
    // Open connections; at the limit the one that has waited longest for its request makes room.
    static constexpr std::size_t kMaxConnections = 256;
    // Handler threads: each waits for at most one device exchange at a time.
    static constexpr std::size_t kHandlers = 32;
    // Whole requests waiting for a handler thread; more are answered 503 at once.
    static constexpr std::size_t kMaxWaiting = 128;
    // From the moment a connection waits for a request to its last byte, and for an answer to
    // be taken by the client (for an event stream: for the client to take any byte of what
    // waits). An idle kept-alive connection is closed after the first.
    static constexpr int kRequestSeconds = 10;
    static constexpr int kAnswerSeconds = 10;
};

class HttpServer {
public:
    // Every request answered is counted in `metrics`.
    HttpServer(Api& api, HttpOptions options, Metrics& metrics);
    ~HttpServer(); // stops
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts serving on threads of its own; false (with the reason) when the address
    // cannot be bound.
    bool Start(std::string& error);
    // Closes every connection, event streams included; requests being handled finish first,
    // waiting ones are dropped.
    void Stop();
    std::uint16_t Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kx::service
