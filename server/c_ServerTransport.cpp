/*
 * Accepts connections on two ports and runs a read, answer, write cycle for each of them on the
 * one loop. Listen binds both acceptors and starts an accept chain on each, and a new connection
 * becomes a session that reads a header, then its body, passes the message to the score server,
 * queues the replies and reads again. Nothing stores the sessions: the handlers still pending hold
 * them by shared_ptr, so a session ends once its socket and timer have nothing left to wait for.
 */
#include "c_ServerTransport.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>

class c_ServerTransport::c_Session : public std::enable_shared_from_this<c_Session> {
public:
    c_Session(c_ServerTransport& owner, asio::ip::tcp::socket socket, bool game)
        : m_Owner(owner), m_Socket(std::move(socket)), m_Idle(owner.m_Context), m_IsGame(game) {
        ++m_Owner.m_Open;
    }
    ~c_Session() { --m_Owner.m_Open; }

    // The first read starts here and not in the constructor, because shared_from_this needs a
    // shared_ptr that already owns the session.
    void Begin() {
        asio::error_code ignored;
        m_Socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        ReadHeader();
    }

private:
    void Touch() {
        // Setting a new expiry cancels the wait before it, whose handler then gets an error and
        // leaves the session open. The time runs from the start of one header read to the next, so
        // a header and its body must both arrive within it.
        m_Idle.expires_after(std::chrono::seconds(m_Owner.m_IdleSeconds));
        auto self = shared_from_this();
        m_Idle.async_wait([self](const asio::error_code& cancelled) {
            if (!cancelled) self->Close();
        });
    }
    // Cancelling the timer and closing the socket make the pending handlers finish with errors and
    // drop their hold on the session. Those handlers may call this again, which does no harm.
    void Close() {
        asio::error_code ignored;
        m_Idle.cancel();
        m_Socket.close(ignored);
    }
    void ReadHeader() {
        Touch();
        auto self = shared_from_this();
        asio::async_read(m_Socket, asio::buffer(m_Header), [self](const asio::error_code& error, size_t) {
            if (error) return self->Close();
            self->m_Reading.ReadHeader(self->m_Header.data());
            const uint32_t length = self->m_Reading.GetBodySize();
            // Checked before the resize, so an announced length beyond the bound never sizes the
            // buffer.
            if (length > Message::kMaxBody) return self->Close();
            self->m_Body.resize(length);
            if (length == 0) return self->Handle();
            asio::async_read(self->m_Socket, asio::buffer(self->m_Body), [self](const asio::error_code& e, size_t) {
                if (e) return self->Close();
                self->Handle();
            });
        });
    }
    // The next header is read only after this message is answered, so one header, body and message
    // buffer serve the whole connection and replies keep the order of requests.
    void Handle() {
        m_Reading.SetBody(std::move(m_Body));
        m_Body.clear();
        std::vector<Message> replies =
            m_IsGame ? m_Owner.m_Server.OnGame(m_Game, m_Reading) : m_Owner.m_Server.OnLogin(m_Reading);
        for (Message& r : replies) Queue(r.Wire());
        ReadHeader();
    }
    void Queue(std::vector<uint8_t> bytes) {
        m_Outgoing.push_back(std::move(bytes));
        // A size of 1 means no write was running. With three replies, the first starts writing and
        // the other two wait for the write handler to reach them.
        if (m_Outgoing.size() == 1) Write();
    }
    void Write() {
        auto self = shared_from_this();
        asio::async_write(m_Socket, asio::buffer(m_Outgoing.front()), [self](const asio::error_code& error, size_t) {
            if (error) return self->Close();
            // The bytes stay at the front until the write is done, because the asio buffer only
            // points at them.
            self->m_Outgoing.pop_front();
            if (!self->m_Outgoing.empty()) self->Write();
        });
    }

    c_ServerTransport& m_Owner;
    asio::ip::tcp::socket m_Socket;
    asio::steady_timer m_Idle;
    const bool m_IsGame;
    c_ScoreServer::s_GameSession m_Game;
    std::array<uint8_t, Message::kHeaderSize> m_Header{};
    std::vector<uint8_t> m_Body;
    Message m_Reading;
    std::deque<std::vector<uint8_t>> m_Outgoing;
};

bool c_ServerTransport::Listen(const s_Ports& ports, std::string& error) {
    m_IdleSeconds = ports.m_IdleSeconds;
    asio::error_code e;
    const asio::ip::address address = asio::ip::make_address(ports.m_Address, e);
    if (e) {
        error = "not an address: " + ports.m_Address;
        return false;
    }
    auto open = [&](asio::ip::tcp::acceptor& acceptor, uint16_t port, uint16_t& bound, const char* what) {
        const asio::ip::tcp::endpoint at(address, port);
        acceptor.open(at.protocol(), e);
        if (!e) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), e);
        if (!e) acceptor.bind(at, e);
        if (!e) acceptor.listen(asio::socket_base::max_listen_connections, e);
        if (e) {
            error = std::string("cannot listen for the ") + what + " on " + ports.m_Address + ":" + std::to_string(port) +
                    ": " + e.message();
            return false;
        }
        // For port 0 the system picks the number, so it is read back from the socket.
        bound = acceptor.local_endpoint().port();
        return true;
    };
    if (!open(m_Login, ports.m_Login, m_LoginPort, "login server") || !open(m_Game, ports.m_Game, m_GamePort, "game server"))
        return false;
    Accept(m_Login, false);
    Accept(m_Game, true);
    return true;
}

void c_ServerTransport::Accept(asio::ip::tcp::acceptor& acceptor, bool game) {
    acceptor.async_accept([this, &acceptor, game](const asio::error_code& error, asio::ip::tcp::socket socket) {
        // Closing the acceptor ends the chain here; other errors lose one connection and accepting
        // goes on.
        if (error == asio::error::operation_aborted) return;
        if (!error) std::make_shared<c_Session>(*this, std::move(socket), game)->Begin();
        Accept(acceptor, game);
    });
}

void c_ServerTransport::Run() {
    for (;;) {
        try {
            // An exception from a handler leaves run, which may simply be called again. A session
            // whose message threw starts no new read, and its idle timer closes it.
            m_Context.run();
            return;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "server: a handler failed: %s\n", e.what());
        }
    }
}

void c_ServerTransport::Stop() {
    // Posted, so the acceptors are closed on the thread that runs the loop.
    asio::post(m_Context, [this] {
        asio::error_code ignored;
        m_Login.close(ignored);
        m_Game.close(ignored);
        m_Context.stop();
    });
}
