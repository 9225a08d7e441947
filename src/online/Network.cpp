#include "online/Network.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include "online/connection.h"

Network* g_MainNetwork = nullptr;
Network* g_GameNetwork = nullptr;

struct Network::s_Endpoints {
    connection::Endpoints list;
};

struct Network::s_Loop {
    asio::io_context context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    asio::steady_timer lookupTimer{context};
    // Network thread: a look-up of this run is awaited.
    bool lookupPending = false;
    std::thread thread;
};

// A name look-up blocks for as long as the resolver takes, so it runs on a thread of its own that
// nobody waits for: a Close or the end of the game never hangs on it. Its answer comes back
// through here, and only while the client still exists.
struct Network::s_Lookup {
    std::mutex mutex;
    Network* owner = nullptr;
};

namespace {

// The host's addresses, or what went wrong.
std::string lookUp(const std::string& host, uint16_t port, connection::Endpoints& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (rc != 0) return rc == EAI_SYSTEM ? std::system_category().message(errno) : ::gai_strerror(rc);
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        asio::ip::tcp::endpoint endpoint;
        std::memcpy(endpoint.data(), a->ai_addr, a->ai_addrlen);
        endpoint.resize(a->ai_addrlen);
        out.push_back(endpoint);
    }
    ::freeaddrinfo(found);
    return out.empty() ? "no address for " + host : std::string();
}

}  // namespace

Network::Network() : m_Loop(std::make_unique<s_Loop>()), m_Lookup(std::make_shared<s_Lookup>()) {
    m_Lookup->owner = this;
}

Network::~Network() {
    {
        std::lock_guard<std::mutex> lock(m_Lookup->mutex);
        m_Lookup->owner = nullptr;
    }
    Shutdown();
    // Nothing that holds a socket may outlive the event loop.
    m_Received.clear();
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    m_Connection.reset();
}

void Network::Start(const std::string& host, uint16_t port) {
    // A running client is closed first, so that no earlier socket feeds the queue.
    s_Loop& loop = *m_Loop;
    bool hasConnection = false;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        hasConnection = m_Connection != nullptr;
    }
    if (loop.thread.joinable() || hasConnection) Shutdown();

    const uint32_t run = m_Run.fetch_add(1, std::memory_order_acq_rel) + 1;
    loop.work.emplace(asio::make_work_guard(loop.context));
    asio::post(loop.context, [this, run, host, port] { BeginLookup(run, host, port); });
    try {
        loop.thread = std::thread([this] { RunLoop(); });
    } catch (const std::exception& e) {
        ReportNetwork(std::string("*********Client Exception: ") + e.what());
        loop.work.reset();
    }
}

void Network::RunLoop() {
    for (;;) {
        try {
            m_Loop->context.run();
            return;
        } catch (const std::exception& e) {
            ReportNetwork(std::string("*********Client Exception: ") + e.what());
        } catch (...) {
            ReportNetwork("*********Client Exception: unknown");
        }
        // The handler that threw may have cut the connection's chain of reads or writes.
        try {
            CloseOnLoop();
        } catch (...) {
        }
    }
}

void Network::BeginLookup(uint32_t run, const std::string& host, uint16_t port) {
    if (Stale(run)) return;
    s_Loop& loop = *m_Loop;
    asio::error_code notAnAddress;
    const asio::ip::address address = asio::ip::make_address(host, notAnAddress);
    if (!notAnAddress) {
        s_Endpoints endpoints;
        endpoints.list.emplace_back(address, port);
        ConnectTo(run, endpoints);
        return;
    }
    loop.lookupPending = true;
    loop.lookupTimer.expires_after(std::chrono::milliseconds(kLookupMilliseconds));
    loop.lookupTimer.async_wait([this, run](const asio::error_code& cancelled) {
        if (cancelled || Stale(run) || !m_Loop->lookupPending) return;
        m_Loop->lookupPending = false;
        ReportNetwork("DNS resolution failed: no answer within " + std::to_string(kLookupMilliseconds / 1000) + " s");
    });
    std::thread([way = m_Lookup, run, host, port] {
        s_Endpoints endpoints;
        const std::string error = lookUp(host, port, endpoints.list);
        std::lock_guard<std::mutex> lock(way->mutex);
        Network* owner = way->owner;
        if (!owner) return;
        asio::post(owner->m_Loop->context,
                   [owner, run, error, endpoints] { owner->LookupDone(run, error, endpoints); });
    }).detach();
}

void Network::LookupDone(uint32_t run, const std::string& error, const s_Endpoints& endpoints) {
    s_Loop& loop = *m_Loop;
    if (Stale(run) || !loop.lookupPending) return;
    loop.lookupPending = false;
    loop.lookupTimer.cancel();
    if (!error.empty()) {
        ReportNetwork("DNS resolution failed: " + error);
        return;
    }
    ConnectTo(run, endpoints);
}

void Network::ConnectTo(uint32_t run, const s_Endpoints& endpoints) {
    auto made = std::make_shared<connection>(*this, m_Loop->context, run);
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        m_Connection = made;
    }
    made->ConnectToServer(endpoints.list);
}

void Network::CloseOnLoop() {
    s_Loop& loop = *m_Loop;
    loop.lookupPending = false;
    loop.lookupTimer.cancel();
    std::shared_ptr<connection> current;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        current = m_Connection;
    }
    if (current) current->CloseSocket();
}

void Network::Close() {
    ++m_CloseCount;
    Shutdown();
}

void Network::Shutdown() {
    s_Loop& loop = *m_Loop;
    if (loop.thread.joinable()) {
        // The socket closes on the network thread, before the loop stops: nothing stays open until
        // some later Start runs the loop again.
        asio::post(loop.context, [this] {
            CloseOnLoop();
            m_Loop->context.stop();
        });
        loop.work.reset();
        loop.thread.join();
        loop.context.restart();
    }
    loop.work.reset();
    // Whatever the ended run left queued finds itself stale when it runs, and what it received is
    // dropped: no handler would take it, and it would count against the next run's bound.
    m_Run.fetch_add(1, std::memory_order_acq_rel);
    m_Received.clear();
    std::shared_ptr<connection> gone;
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    gone.swap(m_Connection);
}

void Network::Send(const std::shared_ptr<Message>& message) {
    ++m_SendCount;
    if (!message) return;
    std::shared_ptr<connection> current;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        current = m_Connection;
    }
    if (current && current->IsOpen()) current->Send(message);
}

void Network::Update(float) {
    for (int i = 0; i < kDeliveredPerUpdate; ++i) {
        std::optional<std::shared_ptr<owned_message>> message = m_Received.pop_front();
        if (!message) break;
        if (m_pListener) m_pListener->OnMessage(*message);
    }
}

bool Network::IsConnected() const {
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    return m_Connection && m_Connection->IsOpen();
}

bool Network::IsReady() const {
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    return m_Connection && m_Connection->IsOpen() && m_Connection->IsConnected();
}

void Network::Disconnect() {
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    if (m_Connection) m_Connection->Disconnect();
}

bool Network::IsCurrent(const std::shared_ptr<connection>& remote) const {
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    return remote && remote == m_Connection;
}

bool Network::WaitForMessages(size_t n, int milliseconds) {
    return m_Received.wait_for(n, std::chrono::milliseconds(milliseconds));
}

void Network::RunOnNetworkThread(std::function<void()> task) {
    asio::post(m_Loop->context, std::move(task));
}

bool Network::HasThread() const { return m_Loop->thread.joinable(); }
