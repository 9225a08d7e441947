// One TCP client of the login server or the game server. The frame thread starts it (look up the
// host, connect, read), hands it messages to send, takes the received ones in Update and closes
// it; the socket work runs on a network thread of the client's own. The frame thread never touches
// a socket: it posts to the network thread and reads atomic state.
//
// Every Start begins a new run: whatever an earlier run left pending is dropped when it completes,
// and its socket is closed by the Close that ended it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "online/Message.h"
#include "online/Queue.h"

// The receiver of the messages a client takes in, called on the frame thread.
class NetworkListener {
public:
    virtual ~NetworkListener() = default;
    virtual void OnMessage(const std::shared_ptr<owned_message>& message) = 0;
};

class Network {
public:
    // Received messages held at most: a peer that sends faster than the game takes them is cut off.
    static constexpr size_t kMaxQueued = 1024;
    // Messages one Update hands to the listener; the rest wait for the next frame.
    static constexpr int kDeliveredPerUpdate = 64;
    // How long a host name may take to look up.
    static constexpr int kLookupMilliseconds = 3000;

    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Looks up the host and connects; returns at once. A client that is running is closed first.
    void Start(const std::string& host, uint16_t port);
    // Hands the message to the connection when its socket is open; otherwise drops it. A message
    // sent while the connect is under way goes out once it completes.
    void Send(const std::shared_ptr<Message>& message);
    // Passes up to kDeliveredPerUpdate received messages, oldest first, to the listener (dropped
    // when there is none). A listener may close or start this client meanwhile.
    void Update(float dt);
    // A connection exists and its socket is open (also while the connect is under way).
    bool IsConnected() const;
    // Connected, and the connect has completed.
    bool IsReady() const;
    // Asks the current connection to close its socket; the client stays started.
    void Disconnect();
    // Closes the socket, stops the network thread and waits for it, and drops what was received
    // and not yet delivered. A later Start runs again.
    void Close();
    // Whether a received message came on this client's current connection (and not on one that a
    // Close or a later Start has ended).
    bool IsCurrent(const std::shared_ptr<connection>& remote) const;
    // Received messages waiting for Update.
    size_t QueuedCount() const { return m_Received.count(); }
    // Waits up to the time given for at least n received messages; true when they are there.
    bool WaitForMessages(size_t n, int milliseconds);
    // Runs a task on the network thread among its handlers (tests reach the thread this way). An
    // exception it throws is handled as any handler's: logged, and the connection closed.
    void RunOnNetworkThread(std::function<void()> task);
    // Whether a network thread runs.
    bool HasThread() const;

    NetworkListener* m_pListener = nullptr;
    // Messages handed to Send, and Close calls, counted for the tests.
    int m_SendCount = 0;
    int m_CloseCount = 0;

private:
    struct s_Loop;
    struct s_Lookup;
    struct s_Endpoints;
    friend class connection;

    // Network thread.
    void RunLoop();
    void BeginLookup(uint32_t run, const std::string& host, uint16_t port);
    void LookupDone(uint32_t run, const std::string& error, const s_Endpoints& endpoints);
    void ConnectTo(uint32_t run, const s_Endpoints& endpoints);
    void CloseOnLoop();
    // Close without the count: closes the socket, stops and joins the network thread.
    void Shutdown();
    bool Stale(uint32_t run) const { return run != m_Run.load(std::memory_order_acquire); }

    // The event loop is declared first so that it goes last: everything below may hold sockets and
    // handlers on it.
    std::unique_ptr<s_Loop> m_Loop;
    Queue<std::shared_ptr<owned_message>> m_Received;
    mutable std::mutex m_ConnectionMutex;
    std::shared_ptr<connection> m_Connection;
    // Counts the Starts; handlers of an earlier one find it changed and drop what they bring.
    std::atomic<uint32_t> m_Run{0};
    // The look-up threads' way back; cleared when this client goes, so that a late one posts nothing.
    std::shared_ptr<s_Lookup> m_Lookup;
};

// A line about the network for the console and the "net" journal (which the debug log shows on a
// phone). Never given an account id, ticket or token.
void ReportNetwork(const std::string& line);

extern Network* g_MainNetwork;
extern Network* g_GameNetwork;

// The game-server client exists and has completed its connect (false before the clients are made).
inline bool IsGameNetworkReady() { return g_GameNetwork && g_GameNetwork->IsReady(); }
