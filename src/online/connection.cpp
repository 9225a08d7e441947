/*
 * Runs one TCP connection for a Network: it connects, reads messages into the owner's queue and
 * writes outgoing ones in order. Reading is a chain: a header leads to its body, or straight to
 * the queue when the body is empty, and a successful delivery starts the next read. Writing is a
 * second chain, with m_Writing set while it runs. Send and Disconnect leave the socket work to
 * handlers posted to the io_context, and the handlers keep the connection alive through a shared
 * pointer.
 */
#include "online/connection.h"

#include <cstdio>
#include <utility>

#include "base/Log.h"
#include "online/Network.h"

void ReportNetwork(const std::string& line) {
    // Flushed at once, since stdout may otherwise hold the line in its buffer when it goes to a
    // file or pipe.
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
    vx::Journal::get("net").add(line);
}

connection::connection(Network& owner, asio::io_context& context, uint32_t run)
    : m_Socket(context), m_Context(context), m_Owner(owner), m_Run(run) {}

connection::~connection() = default;

bool connection::Stale() const { return m_Owner.Stale(m_Run); }

void connection::ConnectToServer(const Endpoints& endpoints) {
    // Set before the connect completes, so that messages sent meanwhile are queued and a
    // Disconnect can be noticed by the handler below.
    m_Open.store(true, std::memory_order_release);
    auto self = shared_from_this();
    asio::async_connect(m_Socket, endpoints, [self](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
        if (self->Stale()) return self->CloseSocket();
        // A Disconnect while the connect was under way: no reads, no 51.
        if (!error && !self->IsOpen()) return;
        if (error) {
            // A failed connect reaches the game as an ordinary message with id 51 and no body. If
            // the queue is full, Deliver has closed the socket already.
            Message failed(51);
            if (self->Deliver(std::move(failed))) self->Disconnect();
            return;
        }
        asio::error_code ignored;
        self->m_Socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        self->ReadHeader();
        // Until this is set, Send's handler only queues, so no write starts on an unconnected
        // socket.
        self->m_Connected.store(1, std::memory_order_release);
        // What Send queued while the connect was under way goes out now, in order.
        if (!self->m_Outgoing.empty() && !self->m_Writing) self->WriteHeader();
    });
}

void connection::Send(const std::shared_ptr<Message>& message) {
    auto self = shared_from_this();
    asio::post(m_Context, [self, message] {
        if (self->Stale() || !self->IsOpen()) return;
        self->m_Outgoing.push_back(message);
        // With a write under way the message just waits: that write's handler goes on to the next
        // one in the queue.
        if (!self->m_Writing && self->IsConnected()) self->WriteHeader();
    });
}

void connection::Disconnect() {
    m_Connected.store(0, std::memory_order_release);
    auto self = shared_from_this();
    asio::post(m_Context, [self] { self->CloseSocket(); });
}

void connection::CloseSocket() {
    m_Connected.store(0, std::memory_order_release);
    m_Open.store(false, std::memory_order_release);
    // Closing ends a pending read or write with an error, and its handler calls this again; the
    // repeated call finds the socket closed.
    if (m_Socket.is_open()) {
        asio::error_code ignored;
        m_Socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        m_Socket.close(ignored);
    }
    // Queued messages stay unsent; a write under way holds its own message.
    m_Outgoing.clear();
    m_Writing = false;
}

void connection::ReadHeader() {
    auto self = shared_from_this();
    asio::async_read(m_Socket, asio::buffer(m_HeaderIn), [self](const asio::error_code& error, size_t) {
        // A read that completed after the socket was closed brings nothing.
        if (self->Stale() || error || !self->IsOpen()) return self->CloseSocket();
        self->m_Reading.ReadHeader(self->m_HeaderIn.data());
        const uint32_t length = self->m_Reading.GetBodySize();
        // Checked before ReadBody resizes the buffer: a header stating 200000 bytes exceeds the
        // limit of 131072 and allocates nothing.
        if (length > Message::kMaxBody) {
            ReportNetwork("Message " + std::to_string(self->m_Reading.GetId()) + " announces a body of " +
                          std::to_string(length) + " bytes (at most " + std::to_string(Message::kMaxBody) +
                          "): connection closed");
            return self->CloseSocket();
        }
        if (length == 0)
            self->AddToIncomingMessageQueue();
        else
            self->ReadBody();
    });
}

void connection::ReadBody() {
    m_Reading.m_Body.resize(m_Reading.GetBodySize());
    auto self = shared_from_this();
    asio::async_read(m_Socket, asio::buffer(m_Reading.m_Body), [self](const asio::error_code& error, size_t) {
        if (self->Stale() || error || !self->IsOpen()) return self->CloseSocket();
        self->AddToIncomingMessageQueue();
    });
}

void connection::AddToIncomingMessageQueue() {
    Message read;
    // The swap hands over the body without a copy and leaves m_Reading empty for the next header.
    std::swap(read, m_Reading);
    if (Deliver(std::move(read))) ReadHeader();
}

bool connection::Deliver(Message message) {
    auto owned = std::make_shared<owned_message>();
    owned->Remote = shared_from_this();
    owned->Msg = std::move(message);
    // With 1024 messages waiting, the next one is refused, and the false returned here keeps the
    // caller from reading on.
    if (m_Owner.m_Received.push_back_within(owned, Network::kMaxQueued)) return true;
    ReportNetwork("Received " + std::to_string(Network::kMaxQueued) +
                  " messages faster than the game takes them: connection closed");
    CloseSocket();
    return false;
}

void connection::WriteHeader() {
    m_Writing = true;
    std::shared_ptr<Message> message = m_Outgoing.front();
    message->WriteHeader(m_HeaderOut.data());
    // The two pieces only point at the bytes, so m_HeaderOut and the body must stay unchanged
    // until the handler runs; this is why one write runs at a time.
    const std::array<asio::const_buffer, 2> pieces = {asio::buffer(m_HeaderOut), asio::buffer(message->m_Body)};
    auto self = shared_from_this();
    asio::async_write(m_Socket, pieces, [self, message](const asio::error_code& error, size_t) {
        // A close while the write was under way has emptied the queue already.
        if (self->Stale() || error || !self->IsOpen()) return self->CloseSocket();
        // Removed only now, so the front is the message being written for as long as the write
        // lasts.
        self->m_Outgoing.pop_front();
        if (self->m_Outgoing.empty())
            self->m_Writing = false;
        else
            self->WriteHeader();
    });
}
