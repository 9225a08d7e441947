// One socket of a Network: it connects to the looked-up endpoints, reads messages one after the
// other into the client's received queue and writes the outgoing ones in order, one write at a
// time. Everything but Send, Disconnect and the two state tests runs on the client's network thread;
// the frame thread sees only the atomic state.
#pragma once

#include <asio.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "online/Message.h"

class Network;

class connection : public std::enable_shared_from_this<connection> {
public:
    using Endpoints = std::vector<asio::ip::tcp::endpoint>;

    // A connection of one run of the client: once a later Start or a Close has ended that run, its
    // handlers drop what they bring.
    connection(Network& owner, asio::io_context& context, uint32_t run);
    virtual ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    // Network thread: tries the endpoints one after the other until one accepts.
    void ConnectToServer(const Endpoints& endpoints);
    // Any thread: queues the message for the network thread, which writes it once connected.
    void Send(const std::shared_ptr<Message>& message);
    // Any thread: marks the connection down and has the network thread close the socket.
    void Disconnect();
    // Network thread: closes the socket at once.
    void CloseSocket();

    bool IsOpen() const { return m_Open.load(std::memory_order_acquire); }
    bool IsConnected() const { return m_Connected.load(std::memory_order_acquire) == 1; }

private:
    bool Stale() const;
    void ReadHeader();
    void ReadBody();
    void AddToIncomingMessageQueue();
    // Writes the first queued message, its header and body gathered into one write.
    void WriteHeader();
    // A message made here (the failed connect's 51) or read, to the received queue; false when the
    // queue was full and the connection has been closed.
    bool Deliver(Message message);

    asio::ip::tcp::socket m_Socket;
    asio::io_context& m_Context;
    Network& m_Owner;
    const uint32_t m_Run;
    // Network thread only.
    std::deque<std::shared_ptr<Message>> m_Outgoing;
    bool m_Writing = false;
    std::array<uint8_t, Message::kHeaderSize> m_HeaderIn{};
    std::array<uint8_t, Message::kHeaderSize> m_HeaderOut{};
    Message m_Reading;
    // 1 once the connect has completed and reading has started; 0 after a disconnect or an error.
    std::atomic<uint8_t> m_Connected{0};
    // The socket is open: from the start of the connect to its close.
    std::atomic<bool> m_Open{false};
};
