// Loopback test servers that speak the wire protocol with framing code of their own (BSD sockets,
// hand-made literal LZ4 blocks), so that the client's framing is checked against an independent
// reader and writer. Each accepted connection runs the given session on a thread of its own.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <lz4.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

using Bytes = std::vector<uint8_t>;

// A body built in push order, as the peer writes it.
struct Body {
    Bytes b;
    Body& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Writes the lowest n bytes of v, highest first, for n from 1 to 8: be(5001, 2) appends 13 89.
    Body& be(uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Body& u16(uint16_t v) { return be(v, 2); }
    // Goes through the unsigned type of the same width, so -2 becomes FF FF FF FE.
    Body& i32(int32_t v) { return be(static_cast<uint32_t>(v), 4); }
    Body& i64(int64_t v) { return be(static_cast<uint64_t>(v), 8); }
    // Lowest byte first, unlike the numbers above. Only the two length words behind a text use
    // this order.
    Body& le32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // A text as one literal-only LZ4 block (valid for any length), then its two length words.
    Body& text(const std::string& s) {
        const size_t before = b.size();
        const size_t L = s.size();
        // The high half of the LZ4 token holds the number of literals and the low half, the match
        // length, stays 0. "abc" gives 30.
        if (L < 15) {
            b.push_back(static_cast<uint8_t>(L << 4));
        } else {
            // 15 in the high half says that more length bytes follow, and they are added to the
            // 15.
            b.push_back(0xF0);
            size_t rest = L - 15;
            for (; rest >= 255; rest -= 255) b.push_back(255);
            // The last length byte must be below 255 and is written even when it is 0. A text of
            // 32 gives F0 11, and one of 270 gives F0 FF 00.
            b.push_back(static_cast<uint8_t>(rest));
        }
        b.insert(b.end(), s.begin(), s.end());
        // Counts the token, the extra length bytes and the characters, but not the two words that
        // follow. "abc" packs to 4.
        const uint32_t packed = static_cast<uint32_t>(b.size() - before);
        le32(static_cast<uint32_t>(L));
        // The packed length goes last because a reader working from the end needs it first to find
        // where the block begins.
        return le32(packed);
    }
};

// The announced length is a parameter of its own, so a caller can send a header that does not
// match its body. The header is the id, two zero bytes and the length, with the highest byte
// first: id 1001 starts 03 E9.
inline Bytes frame(uint16_t id, const Bytes& body, uint32_t announced) {
    Bytes out = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), 0, 0, static_cast<uint8_t>(announced >> 24),
                 static_cast<uint8_t>(announced >> 16), static_cast<uint8_t>(announced >> 8), static_cast<uint8_t>(announced)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
// The ordinary case, where the header announces the body's true size.
inline Bytes frame(uint16_t id, const Bytes& body = {}) { return frame(id, body, static_cast<uint32_t>(body.size())); }

struct Frame {
    uint16_t id = 0;
    Bytes body;

    // Values taken from the end, as the protocol reads them; nullopt when the body is too short.
    std::optional<uint64_t> popBe(size_t n) {
        // A failed pop leaves the body as it was, so the caller may still try a smaller value.
        if (body.size() < n) return std::nullopt;
        uint64_t v = 0;
        // Walks the last n bytes forwards, so the highest byte comes in first: 13 89 reads as
        // 5001.
        for (size_t i = body.size() - n; i < body.size(); ++i) v = (v << 8) | body[i];
        body.resize(body.size() - n);
        return v;
    }
    std::optional<std::string> popText() {
        if (body.size() < 8) return std::nullopt;
        auto le = [&](size_t at) {
            return uint32_t{body[at]} | uint32_t{body[at + 1]} << 8 | uint32_t{body[at + 2]} << 16 |
                   uint32_t{body[at + 3]} << 24;
        };
        // The packed length is the very last word and the text's own length stands just before it.
        const uint32_t packed = le(body.size() - 4), length = le(body.size() - 8);
        // The bound on length also limits how much the string below allocates.
        if (packed + 8 > body.size() || length > 65536) return std::nullopt;
        std::string out(length, '\0');
        const char* block = reinterpret_cast<const char*>(body.data() + body.size() - 8 - packed);
        // The block has to unpack to exactly the announced length. LZ4 returns the number of bytes
        // written, or a negative value for a broken block, so one comparison covers both.
        if (LZ4_decompress_safe(block, out.data(), static_cast<int>(packed), static_cast<int>(length)) !=
            static_cast<int>(length))
            return std::nullopt;
        // Block and words are removed only after unpacking worked, so a failure leaves the body
        // untouched.
        body.resize(body.size() - 8 - packed);
        return out;
    }
};

// One accepted connection, seen from the server.
class Peer {
public:
    // Borrows both arguments. The session's thread closes the socket afterwards, and the flag
    // belongs to the server.
    Peer(int fd, const std::atomic<bool>& stop) : m_fd(fd), m_stop(stop) {}

    bool write(const Bytes& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed client into an error return where SIGPIPE would end the test process.
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    bool send(uint16_t id, const Body& body = {}) { return write(frame(id, body.b)); }

    // The next whole frame, or nothing when the client closes, the server stops or the time runs out.
    std::optional<Frame> read(int milliseconds = 2000) {
        uint8_t h[8];
        if (!readExact(h, 8, milliseconds)) return std::nullopt;
        Frame f;
        // The two bytes after the id are read but not looked at.
        f.id = static_cast<uint16_t>(h[0] << 8 | h[1]);
        const uint32_t n = uint32_t{h[4]} << 24 | uint32_t{h[5]} << 16 | uint32_t{h[6]} << 8 | h[7];
        f.body.resize(n);
        // A frame without a body is complete here. Otherwise the time limit starts anew, and again
        // for each piece that arrives, so it bounds the silence and not the whole frame.
        if (n && !readExact(f.body.data(), n, milliseconds)) return std::nullopt;
        return f;
    }
    // Whether the client closed its end (end of stream) within the time.
    bool closedByClient(int milliseconds = 2000) {
        uint8_t byte;
        for (;;) {
            const int r = wait(milliseconds);
            if (r <= 0) return false;
            // Bytes the client still sends are thrown away one by one until recv reports the end
            // or an error. Each of them restarts the time limit.
            const ssize_t n = ::recv(m_fd, &byte, 1, 0);
            if (n <= 0) return true;
        }
    }
    // Only shuts the connection down. The descriptor stays open until the session's thread closes
    // it, so its number cannot be reused while this object still holds it.
    void close() { ::shutdown(m_fd, SHUT_RDWR); }

private:
    // Positive when there is something to read or the connection ended, 0 when the time ran out,
    // and negative when poll failed or the server is stopping.
    int wait(int milliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!m_stop.load()) {
            pollfd p{m_fd, POLLIN, 0};
            // Short slices of 20 ms, so a stop is noticed soon even during a long wait.
            const int r = ::poll(&p, 1, 20);
            if (r != 0) return r;
            if (std::chrono::steady_clock::now() > end) return 0;
        }
        return -1;
    }
    bool readExact(uint8_t* out, size_t n, int milliseconds) {
        size_t done = 0;
        while (done < n) {
            // A stop or a time-out in the middle of a block fails the whole read, and the bytes
            // taken so far are not put back.
            if (wait(milliseconds) <= 0) return false;
            const ssize_t got = ::recv(m_fd, out + done, n - done, 0);
            if (got <= 0) return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }
    int m_fd;
    const std::atomic<bool>& m_stop;
};

class LoopbackServer {
public:
    using Session = std::function<void(Peer&, int index)>;

    explicit LoopbackServer(Session session) : m_session(std::move(session)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, so the system picks a free one. getsockname reads it back below, which
        // lets several servers run side by side.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 64);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last, when the socket is already listening. A client may connect as soon as the
        // constructor returns, as the connection waits in the backlog.
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void stop() {
        // Makes a second call harmless, since the destructor calls this again after an explicit
        // stop.
        if (m_stop.exchange(true)) return;
        // The acceptor has to end first: after that no new session can be added to the list taken
        // below.
        m_acceptor.join();
        std::vector<std::thread> sessions;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Taken out under the lock and joined outside it, so no thread is waited for while the
            // mutex is held.
            sessions.swap(m_sessions);
        }
        // Sessions waiting in a Peer see the flag within about 20 ms. One that blocks elsewhere
        // would hold up the destructor.
        for (std::thread& t : sessions) t.join();
        ::close(m_listen);
    }

    uint16_t port() const { return m_port; }
    // Goes up before the session starts, so it also counts a connection that has not sent
    // anything.
    int accepted() const { return m_accepted.load(); }

private:
    void acceptLoop() {
        while (!m_stop.load()) {
            pollfd p{m_listen, POLLIN, 0};
            // The short time-out brings the loop back to the stop flag when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            // Small replies go out at once and are not held back to be joined with later ones.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // fetch_add returns the old value, so the first connection has index 0.
            const int index = m_accepted.fetch_add(1);
            std::lock_guard<std::mutex> lock(m_mutex);
            // Descriptor and index are copied because the loop moves on at once. The session
            // function is shared by the connections' threads, so what it captures must bear use
            // from several of them.
            m_sessions.emplace_back([this, fd, index] {
                Peer peer(fd, m_stop);
                m_session(peer, index);
                ::shutdown(fd, SHUT_RDWR);
                ::close(fd);
            });
        }
    }

    Session m_session;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_acceptor;
    // Guards m_sessions, which the acceptor fills and stop() empties.
    std::mutex m_mutex;
    std::vector<std::thread> m_sessions;
};

// A loopback port with nothing listening on it.
inline uint16_t closedPort() {
    // Bound to a port the system chose but never listened on, then closed, so a connection there
    // is refused as long as nobody else takes the port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Polls `done` until it holds or two seconds pass, running `step` between polls.
template <class Done, class Step>
bool eventually(Done done, Step step, int milliseconds = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Asks first, so a condition that already holds costs no step and no sleep, and it is asked at
    // least once even with a limit of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Runs on the caller's thread, which lets a test drive single-threaded work while it
        // waits.
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
template <class Done>
bool eventually(Done done, int milliseconds = 2000) {
    return eventually(done, [] {}, milliseconds);
}

}  // namespace nettest
