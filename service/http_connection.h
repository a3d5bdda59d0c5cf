#pragma once
// One client connection of the HTTP listener: read a request within its deadline, have it
// screened and handled, write the answer within its deadline, and again while the client keeps
// the connection; or, for the event stream, write the events as they come until the client
// leaves or stops taking them. Everything but the handling runs on the listener's one I/O
// thread.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "service/http_front.h"

namespace kx::service {

class HttpConnection;

using HttpParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// The request as the front reads it: the head, and the body once it has arrived whole.
HttpRequest RequestOf(const HttpParser& parser);

// What a connection needs of its listener.
class ConnectionHost {
public:
    virtual HttpFront& Front() = 0;
    virtual Metrics& Counters() = 0;
    virtual std::chrono::milliseconds KeepAliveEvery() const = 0;
    // Runs `handle` on a handler thread; false, without running it, when too many requests
    // wait for one already.
    virtual bool Dispatch(std::function<void()> handle) = 0;
    virtual void Closed(const HttpConnection* connection) = 0;

protected:
    ~ConnectionHost() = default;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    using Clock = std::chrono::steady_clock;

    HttpConnection(boost::asio::ip::tcp::socket socket, ConnectionHost& host);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void Start();
    // Ends the connection at once (the listener makes room, or stops).
    void Close();
    // Since when it has waited for a request that has not arrived whole; nothing while one is
    // being handled or answered.
    std::optional<Clock::time_point> WaitingSince() const { return m_waiting_since; }

private:
    void ReadHead();
    void OnHead(boost::beast::error_code ec);
    void ReadBody();
    void OnBody(boost::beast::error_code ec);
    void Unread(boost::beast::error_code ec);
    void Handle();
    // Answers; `more` says whether the connection may carry another request afterwards.
    void Answer(ApiResponse response, bool more);
    void OnAnswered(bool more, boost::beast::error_code ec);
    // Sends nothing more and reads what the client still sends, for a short while, so that the
    // answer is not lost to a reset while an unread body arrives.
    void Linger();
    void Drain();
    // The event stream, once its head is written: what the hub holds for this client, and a
    // comment every so often.
    void Stream();
    void KeepAlive();
    void Pump();
    void WriteSome();
    void OnWritten(boost::beast::error_code ec, std::size_t bytes);
    void EndStream(const std::string& why);
    // The log line and the count of an answered request.
    void Record(int status, const std::string& summary) const;

    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<HttpParser> m_parser;
    boost::beast::http::response<boost::beast::http::string_body> m_response;
    ConnectionHost& m_host;
    std::string m_peer;
    std::optional<Clock::time_point> m_waiting_since;
    std::array<char, 4096> m_drain{}; // what Linger and a stream read only to drop it
    std::shared_ptr<EventSubscription> m_events;
    boost::asio::steady_timer m_keep_alive;
    bool m_comment_due = false;
    bool m_writing = false;
    std::string m_out; // the stream's bytes being written
    std::size_t m_sent = 0;
};

} // namespace kx::service
