#include "service/http_server.h"

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "platform/log.h"
#include "service/dotted_quad.h"
#include "service/http_connection.h"

namespace kx::service {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// When accepting fails (no descriptors left), the next try waits this long instead of spinning.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

FrontOptions FrontOf(const HttpOptions& o) {
    return FrontOptions{o.token, GuardOptions{o.hosts, o.origins}};
}

} // namespace

struct HttpServer::Impl final : ConnectionHost {
    Impl(Api& api, HttpOptions o, Metrics& m)
        : options(std::move(o)), front(api, FrontOf(options)), metrics(m),
          handlers(HttpLimits::kHandlers) {}

    HttpFront& Front() override { return front; }
    Metrics& Counters() override { return metrics; }
    std::chrono::milliseconds KeepAliveEvery() const override { return options.keep_alive_every; }

    bool Dispatch(std::function<void()> handle) override {
        if (pending.fetch_add(1) >= HttpLimits::kHandlers + HttpLimits::kMaxWaiting) {
            --pending;
            return false;
        }
        asio::post(handlers, [this, handle = std::move(handle)] {
            handle();
            --pending;
        });
        return true;
    }

    void Closed(const HttpConnection* c) override {
        std::lock_guard lock(mutex);
        connections.erase(c);
    }

    void Accept() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted)
                return;
            if (ec) {
                retry.expires_after(kAcceptRetry);
                retry.async_wait([this](boost::system::error_code e) {
                    if (!e)
                        Accept();
                });
                return;
            }
            Admit(std::move(socket));
            Accept();
        });
    }

    // At the limit, the connection that has waited longest for its request is closed: a client
    // that opens connections and sends nothing loses its oldest, never a request in hand.
    void Admit(tcp::socket socket) {
        auto c = std::make_shared<HttpConnection>(std::move(socket), *this);
        std::shared_ptr<HttpConnection> oldest;
        {
            std::lock_guard lock(mutex);
            if (connections.size() >= HttpLimits::kMaxConnections)
                oldest = LongestWaiting();
            if (connections.size() >= HttpLimits::kMaxConnections && !oldest) {
                platform::Log("http: every connection is busy; a new one is closed\n");
                return; // `c` closes its socket as it goes
            }
            connections.emplace(c.get(), c);
        }
        if (oldest) {
            platform::Log("http: %zu connections are open; the one that waited longest for its "
                          "request is closed\n",
                          HttpLimits::kMaxConnections);
            oldest->Close();
        }
        c->Start();
    }

    std::shared_ptr<HttpConnection> LongestWaiting() {
        std::shared_ptr<HttpConnection> oldest;
        for (const auto& [key, weak] : connections) {
            const auto c = weak.lock();
            const auto since = c ? c->WaitingSince() : std::nullopt;
            if (since && (!oldest || *since < *oldest->WaitingSince()))
                oldest = c;
        }
        return oldest;
    }

    void CloseAll() {
        boost::system::error_code ec;
        acceptor.close(ec);
        retry.cancel();
        std::vector<std::shared_ptr<HttpConnection>> open;
        {
            std::lock_guard lock(mutex);
            for (const auto& [key, weak] : connections)
                if (auto c = weak.lock())
                    open.push_back(std::move(c));
        }
        for (const auto& c : open)
            c->Close();
    }

    HttpOptions options;
    HttpFront front;
    Metrics& metrics;
    // Before the I/O context: connections that it still holds when it goes report to these.
    std::mutex mutex; // connections are added on the I/O thread and may end on a handler's
    std::map<const HttpConnection*, std::weak_ptr<HttpConnection>> connections;
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> keep_running{io.get_executor()};
    tcp::acceptor acceptor{io};
    asio::steady_timer retry{io};
    asio::thread_pool handlers;
    std::atomic<std::size_t> pending{0};
    std::thread thread;
    std::uint16_t port = 0;
};

HttpServer::HttpServer(Api& api, HttpOptions options, Metrics& metrics)
    : m_impl(std::make_unique<Impl>(api, std::move(options), metrics)) {}

HttpServer::~HttpServer() {
    Stop();
}

std::uint16_t HttpServer::Port() const {
    return m_impl->port;
}

bool HttpServer::Start(std::string& error) {
    Impl& s = *m_impl;
    const tcp::endpoint at(asio::ip::address_v4(s.options.listen.ip), s.options.listen.port);
    boost::system::error_code ec;
    s.acceptor.open(at.protocol(), ec);
#ifndef _WIN32
    // A restarted service takes its port back while old connections linger in TIME_WAIT
    // (on Windows the same option would let another program take the port from it).
    if (!ec)
        s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
#endif
    if (!ec)
        s.acceptor.bind(at, ec);
    if (!ec)
        s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + DottedQuad(s.options.listen.ip) + ":" +
                std::to_string(s.options.listen.port) + ": " + ec.message();
        s.acceptor.close(ec);
        return false;
    }
    s.port = s.acceptor.local_endpoint(ec).port();
    s.Accept();
    s.thread = std::thread([&s] { s.io.run(); });
    return true;
}

void HttpServer::Stop() {
    Impl& s = *m_impl;
    if (!s.thread.joinable())
        return;
    // Every connection is closed before the I/O thread stops, so that no event stream is left
    // for a publisher to wake.
    std::promise<void> closed;
    asio::post(s.io, [&s, &closed] {
        s.CloseAll();
        closed.set_value();
    });
    closed.get_future().wait();
    // Requests being handled finish (each within its device deadlines); waiting ones are
    // dropped, and the answers that come out are written to closed sockets.
    s.handlers.stop();
    s.handlers.join();
    s.keep_running.reset();
    s.io.stop();
    s.thread.join();
}

} // namespace kx::service
