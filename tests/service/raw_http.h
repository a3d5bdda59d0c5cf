#pragma once
// Requests as raw bytes over a plain TCP connection, the way a browser, a stranger on the LAN or
// a half-written client sends them, without our HTTP client smoothing anything over.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

#include <cstdint>
#include <string>

namespace kx::service::test {

struct RawAnswer {
    int status = -1; // -1: the connection ended without an answer
    std::string head;
    std::string body;
};

class RawConnection {
public:
    // `receive_buffer` bytes: a small one makes a client that does not read stall the server's
    // writes soon.
    explicit RawConnection(std::uint16_t port, int receive_buffer = 0) : m_socket(m_io) {
        boost::system::error_code ec;
        m_socket.open(boost::asio::ip::tcp::v4(), ec);
        if (receive_buffer > 0)
            m_socket.set_option(boost::asio::socket_base::receive_buffer_size(receive_buffer), ec);
        m_socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port}, ec);
    }

    bool Send(const std::string& bytes) {
        boost::system::error_code ec;
        boost::asio::write(m_socket, boost::asio::buffer(bytes), ec);
        return !ec;
    }

    // One answer: the head, then as many body bytes as its Content-Length says.
    RawAnswer Read() {
        RawAnswer a;
        boost::system::error_code ec;
        const std::size_t end =
            boost::asio::read_until(m_socket, boost::asio::dynamic_buffer(m_in), "\r\n\r\n", ec);
        if (ec)
            return a;
        a.head = m_in.substr(0, end);
        m_in.erase(0, end);
        a.status = std::stoi(a.head.substr(a.head.find(' ') + 1, 3));
        const std::size_t length = ContentLength(a.head);
        if (m_in.size() < length)
            boost::asio::read(m_socket, boost::asio::dynamic_buffer(m_in),
                              boost::asio::transfer_exactly(length - m_in.size()), ec);
        a.body = m_in.substr(0, length);
        m_in.erase(0, length);
        return a;
    }

    // Everything up to and including `end`; what arrived before the connection ended if it
    // never comes.
    std::string ReadUntil(const std::string& end) {
        boost::system::error_code ec;
        const std::size_t n =
            boost::asio::read_until(m_socket, boost::asio::dynamic_buffer(m_in), end, ec);
        std::string out = m_in.substr(0, ec ? m_in.size() : n);
        m_in.erase(0, out.size());
        return out;
    }

    RawAnswer Exchange(const std::string& bytes) {
        Send(bytes);
        return Read();
    }

private:
    static std::size_t ContentLength(const std::string& head) {
        const std::size_t at = head.find("Content-Length: ");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
    }

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
    std::string m_in;
};

} // namespace kx::service::test
