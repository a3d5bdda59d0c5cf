#include "service/http_connection.h"

#include <limits>

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "platform/log.h"
#include "service/http_server.h"
#include "service/http_status.h"
#include "service/request_log.h"

namespace kx::service {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// After an early answer, what the client still sends is read and dropped for this long.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::string_view kKeepAliveComment = ": keep-alive\n\n";
// What the system may hold for a stream client that does not read. Left to itself it grows to
// megabytes, thousands of events that the client would be seen to miss only long after; events
// are small and few, so this still carries bursts to a distant client.
constexpr int kStreamSendBuffer = 64 * 1024;

const std::string kTooLarge =
    "the body is larger than " + std::to_string(HttpLimits::kMaxBody / 1024) + " KiB";

// Boost 1.74's string_view is not the standard one.
std::string_view View(beast::string_view text) {
    return {text.data(), text.size()};
}

std::string PeerAddress(const asio::ip::tcp::socket& socket) {
    beast::error_code ec;
    const auto peer = socket.remote_endpoint(ec);
    return ec ? std::string("?") : peer.address().to_string();
}

std::string PeerText(const asio::ip::tcp::socket& socket) {
    beast::error_code ec;
    const auto peer = socket.remote_endpoint(ec);
    return ec ? std::string("?") : peer.address().to_string() + ":" + std::to_string(peer.port());
}

bool ExpectsContinue(const http::request<http::string_body>& head) {
    return beast::iequals(head[http::field::expect], "100-continue");
}

} // namespace

HttpRequest RequestOf(const HttpParser& parser) {
    const auto& m = parser.get();
    HttpRequest r{std::string(View(m.method_string())), std::string(View(m.target())), {}, {}, {}};
    for (const auto& field : m)
        r.headers.emplace_back(View(field.name_string()), View(field.value()));
    if (parser.is_done())
        r.body = m.body();
    return r;
}

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, ConnectionHost& host)
    : m_stream(std::move(socket)), m_host(host), m_peer(PeerText(m_stream.socket())),
      m_peer_address(PeerAddress(m_stream.socket())), m_keep_alive(m_stream.get_executor()) {}

HttpRequest HttpConnection::Request() const {
    HttpRequest r = RequestOf(*m_parser);
    r.peer = m_peer_address;
    return r;
}

HttpConnection::~HttpConnection() {
    m_host.Closed(this);
}

void HttpConnection::Start() {
    beast::error_code ec;
    m_stream.socket().set_option(asio::ip::tcp::no_delay(true), ec);
    ReadHead();
}

void HttpConnection::Close() {
    beast::error_code ec;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    m_stream.close();
    m_waiting_since.reset();
    m_events.reset(); // frees the stream's place at once
    m_keep_alive.cancel();
}

void HttpConnection::ReadHead() {
    m_waiting_since = Clock::now();
    m_parser.emplace();
    m_parser->header_limit(HttpLimits::kMaxHead);
    // The body's size is judged after the head is screened: a request without the token is
    // told so whatever it carries.
    m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    m_stream.expires_after(std::chrono::seconds(HttpLimits::kRequestSeconds));
    http::async_read_header(
        m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHead(ec); });
}

void HttpConnection::OnHead(beast::error_code ec) {
    if (ec == http::error::header_limit)
        return Answer(ErrorResponse(kHeadTooLarge, "the request's head is larger than " +
                                                       std::to_string(HttpLimits::kMaxHead / 1024) +
                                                       " KiB"),
                      false);
    if (ec)
        return Unread(ec);
    if (auto early = m_host.Front().Screen(Request()))
        return Answer(std::move(*early), m_parser->is_done());
    const auto length = m_parser->content_length();
    if (length && *length > HttpLimits::kMaxBody)
        return Answer(ErrorResponse(kPayloadTooLarge, kTooLarge), false);
    if (m_parser->is_done())
        return Handle();
    m_parser->body_limit(HttpLimits::kMaxBody);
    if (!ExpectsContinue(m_parser->get()))
        return ReadBody();
    // curl asks before sending a body of more than 1 KiB and waits a second for this.
    auto go_on = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    http::async_write(m_stream, *go_on,
                      [self = shared_from_this(), go_on](beast::error_code e, std::size_t) {
                          if (e)
                              return self->Close();
                          self->ReadBody();
                      });
}

void HttpConnection::ReadBody() {
    http::async_read(
        m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
}

void HttpConnection::OnBody(beast::error_code ec) {
    if (ec == http::error::body_limit)
        return Answer(ErrorResponse(kPayloadTooLarge, kTooLarge), false);
    if (ec)
        return Unread(ec);
    Handle();
}

// A client that went away, ran out of time or was closed gets no answer; one that sent
// something that is not HTTP is told so.
void HttpConnection::Unread(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
        ec == beast::error::timeout || ec == asio::error::operation_aborted ||
        ec == asio::error::eof || ec == asio::error::connection_reset)
        return Close();
    Answer(ErrorResponse(kBadRequest, "the request could not be read: " + ec.message()), false);
}

void HttpConnection::Handle() {
    m_waiting_since.reset();
    m_stream.expires_never();
    const bool dispatched = m_host.Dispatch([self = shared_from_this(),
                                             request = Request()]() mutable {
        ApiResponse response = self->m_host.Front().Serve(request);
        // The answer is written from the I/O thread, like everything else on the socket.
        asio::post(self->m_stream.get_executor(), [self, response = std::move(response)]() mutable {
            self->Answer(std::move(response), true);
        });
    });
    if (!dispatched) {
        ApiResponse busy = ErrorResponse(kServiceUnavailable, "the service has too many requests "
                                                              "waiting; try again shortly");
        busy.headers.emplace_back("Retry-After", "1");
        Answer(std::move(busy), true);
    }
}

void HttpConnection::Record(int status, const std::string& summary) const {
    const bool known = m_parser && m_parser->is_header_done();
    const std::string method = known ? std::string(View(m_parser->get().method_string())) : "-";
    const std::string path = known ? DecodedPath(View(m_parser->get().target())) : "-";
    LogRequest(method, path, m_peer, status, summary);
    m_host.Counters().HttpRequest(method, status);
}

void HttpConnection::Answer(ApiResponse response, bool more) {
    Record(response.status, response.summary);
    m_waiting_since.reset();
    const bool head =
        m_parser && m_parser->is_header_done() && m_parser->get().method() == http::verb::head;
    // A stream's length is unknown: it ends when the connection does.
    const bool stream = response.events != nullptr;
    if (stream && !head && m_stream.socket().is_open())
        m_events = std::move(response.events);
    more =
        more && !stream && m_parser && m_parser->is_header_done() && m_parser->get().keep_alive();
    m_response = {};
    m_response.version(11);
    m_response.result(static_cast<unsigned>(response.status));
    if (!response.content_type.empty())
        m_response.set(http::field::content_type, response.content_type);
    for (const auto& [name, value] : response.headers)
        m_response.insert(name, value);
    m_response.body() = std::move(response.body);
    // A 204 carries no Content-Length at all; a 304's would have to be the file's own length;
    // the event stream has none, it goes on.
    if (m_response.result() != http::status::no_content &&
        m_response.result() != http::status::not_modified && !stream)
        m_response.prepare_payload();
    if (head)
        m_response.body().clear(); // Content-Length still says what GET would carry
    m_response.keep_alive(more);
    m_stream.expires_after(std::chrono::seconds(HttpLimits::kAnswerSeconds));
    http::async_write(m_stream, m_response,
                      [self = shared_from_this(), more](beast::error_code ec, std::size_t) {
                          self->OnAnswered(more, ec);
                      });
}

void HttpConnection::OnAnswered(bool more, beast::error_code ec) {
    if (ec)
        return Close();
    if (m_events)
        return Stream();
    if (more)
        return ReadHead();
    Linger();
}

void HttpConnection::Linger() {
    beast::error_code ec;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    m_stream.expires_after(kLingerTime);
    Drain();
}

void HttpConnection::Drain() {
    m_stream.async_read_some(asio::buffer(m_drain),
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 if (ec)
                                     return self->Close();
                                 self->Drain();
                             });
}

void HttpConnection::Stream() {
    // The client sends nothing more; reading tells at once when it leaves, which frees its
    // place among the stream clients.
    beast::error_code ec;
    m_stream.socket().set_option(asio::socket_base::send_buffer_size(kStreamSendBuffer), ec);
    m_stream.expires_never();
    Drain();
    m_events->OnReady([weak = weak_from_this(), executor = m_stream.get_executor()] {
        asio::post(executor, [weak] {
            if (const auto self = weak.lock())
                self->Pump();
        });
    });
    KeepAlive();
}

void HttpConnection::KeepAlive() {
    m_keep_alive.expires_after(m_host.KeepAliveEvery());
    m_keep_alive.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || !self->m_events)
            return;
        self->m_comment_due = true;
        self->Pump();
        self->KeepAlive();
    });
}

void HttpConnection::Pump() {
    if (!m_events)
        return;
    // Closed at once, even while a write waits: what it missed is gone, and a client that
    // reconnects with its last id gets it from the kept events.
    if (m_events->Behind())
        return EndStream("more events waited for it than it took");
    if (m_writing)
        return;
    m_out = m_events->Take();
    if (std::exchange(m_comment_due, false))
        m_out += kKeepAliveComment;
    if (m_out.empty())
        return;
    m_sent = 0;
    WriteSome();
}

void HttpConnection::WriteSome() {
    m_writing = true;
    // Only the write's deadline: the stream's reading waits as long as the client stays.
    m_stream.expires_after(std::chrono::seconds(HttpLimits::kAnswerSeconds));
    m_stream.async_write_some(asio::buffer(m_out.data() + m_sent, m_out.size() - m_sent),
                              [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                                  self->OnWritten(ec, bytes);
                              });
}

void HttpConnection::OnWritten(beast::error_code ec, std::size_t bytes) {
    m_writing = false;
    if (ec == beast::error::timeout)
        return EndStream("it took no byte for " + std::to_string(HttpLimits::kAnswerSeconds) +
                         " s");
    if (ec)
        return Close();
    m_sent += bytes;
    if (m_sent < m_out.size())
        return WriteSome();
    Pump();
}

void HttpConnection::EndStream(const std::string& why) {
    platform::Log("http: the event stream to %s is closed: %s\n", m_peer.c_str(), why.c_str());
    Close();
}

} // namespace kx::service
