// The sockets of the two servers: one asio loop on one thread that accepts on the login and game
// ports, reads frames (the same 8-byte header and body bound as the client), hands each message to
// the c_ScoreServer and writes the replies back in order. A connection that sends nothing for the
// idle time is closed.
#pragma once

#include <asio.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "c_ScoreServer.h"

class c_ServerTransport {
public:
    struct s_Ports {
        uint16_t m_Login = 5000;
        uint16_t m_Game = 5001;
        std::string m_Address = "127.0.0.1";
        // A game connection hears a keep-alive about every 5 minutes; twice that without a word ends it.
        int m_IdleSeconds = 600;
    };

    explicit c_ServerTransport(c_ScoreServer& server) : m_Server(server) {}

    // Binds both ports (0: any free one); false with `error`.
    bool Listen(const s_Ports& ports, std::string& error);
    uint16_t LoginPort() const { return m_LoginPort; }
    uint16_t GamePort() const { return m_GamePort; }
    // Runs the loop until Stop (from any thread).
    void Run();
    void Stop();
    // Connections open now.
    int Open() const { return m_Open.load(); }

    asio::io_context& Context() { return m_Context; }

private:
    class c_Session;
    void Accept(asio::ip::tcp::acceptor& acceptor, bool game);

    c_ScoreServer& m_Server;
    asio::io_context m_Context;
    asio::ip::tcp::acceptor m_Login{m_Context};
    asio::ip::tcp::acceptor m_Game{m_Context};
    uint16_t m_LoginPort = 0;
    uint16_t m_GamePort = 0;
    int m_IdleSeconds = 600;
    std::atomic<int> m_Open{0};
};
