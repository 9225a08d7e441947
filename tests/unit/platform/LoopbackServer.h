// A tiny HTTP server on 127.0.0.1 for the client tests: it records the request line of every
// connection and answers by path, or holds the answers back until released.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A background thread accepts connections one at a time, reads each request, records its first
// line and then either answers and closes the socket or parks it until release(). Test threads
// share m_lines and m_hold with it under m_mutex, and m_arrived wakes whoever waits for a count of
// requests. m_held and m_heldLines need no lock, because nothing but the server thread uses them
// until the destructor has joined it.
class LoopbackServer {
public:
    explicit LoopbackServer(bool holdAnswers = false) : m_hold(holdAnswers) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 128) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started in the body, not in the initialiser list: m_mutex and the vectors are declared
        // after m_thread and must exist before serve() uses them. When bind or listen fails no
        // thread starts and the port stays 0.
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        m_stop = true;
        release();
        if (m_thread.joinable()) m_thread.join();
        // Sockets the loop did not answer before it saw m_stop are closed without a reply. The
        // join above must come first, since the thread may still be changing m_held.
        for (int fd : m_held) ::close(fd);
        if (m_listen >= 0) ::close(m_listen);
    }

    int port() const { return m_port; }
    std::string url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
    }
    std::vector<std::string> requestLines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Waits until `n` requests have arrived; false after `seconds`.
    bool waitForRequests(size_t n, double seconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&] { return m_lines.size() >= n; });
    }
    // Lets the held answers go, and answers every later request at once.
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = false;
    }

private:
    void serve() {
        while (!m_stop) {
            answerHeld();
            pollfd p{m_listen, POLLIN, 0};
            // The 20 ms limit is what lets the loop notice m_stop or a release while no client
            // connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string line = readRequestLine(fd);
            bool hold;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lines.push_back(line);
                // Copied under the same lock that records the line. If release() comes just after,
                // the socket is still parked and answerHeld() serves it on the next pass.
                hold = m_hold;
            }
            m_arrived.notify_all();
            if (hold) {
                m_held.push_back(fd);
                m_heldLines.push_back(line);
            } else {
                answer(fd, line);
            }
        }
    }
    void answerHeld() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_hold) return;
        }
        for (size_t i = 0; i < m_held.size(); ++i) answer(m_held[i], m_heldLines[i]);
        m_held.clear();
        m_heldLines.clear();
    }
    static std::string readRequestLine(int fd) {
        std::string data;
        char buf[1024];
        while (data.find("\r\n\r\n") == std::string::npos && data.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            data.append(buf, static_cast<size_t>(n));
        }
        // Without a line end, find gives npos and the whole text is returned. A client that sends
        // nothing is therefore still recorded, as an empty line.
        return data.substr(0, data.find("\r\n"));
    }
    static void answer(int fd, const std::string& line) {
        std::string status = "204 No Content", extra;
        if (line.find(" /missing") != std::string::npos) status = "404 Not Found";
        if (line.find(" /moved-to-file") != std::string::npos) {
            status = "302 Found";
            extra = "Location: file:///etc/hostname\r\n";
        }
        // The space after the path keeps "/moved-to-file" and "/moved?x=1" from matching; "GET
        // /moved HTTP/1.1" does.
        if (line.find(" /moved ") != std::string::npos) {
            status = "302 Found";
            extra = "Location: /landed?from=moved\r\n";
        }
        std::string reply =
            "HTTP/1.1 " + status + "\r\n" + extra + "Content-Length: 0\r\nConnection: close\r\n\r\n";
        (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    bool m_hold;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::string> m_lines;
    std::vector<int> m_held;  // server thread only
    std::vector<std::string> m_heldLines;
};
