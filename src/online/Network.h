// A client of the login server or the game server. This build keeps the interface the core drives
// (send, state tests, close, the per-frame dispatch of received messages) with no connection
// behind it yet: nothing is ever connected and messages given to Send are dropped.
#pragma once

#include <memory>

#include "online/Message.h"

class GameNetworkListener;

class Network {
public:
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Hands the message to the connection when one is open; otherwise drops it.
    void Send(const std::shared_ptr<Message>& message);
    // A connection exists and its socket is open.
    bool IsConnected() const;
    // Connected, and the connect has completed.
    bool IsReady() const;
    void Close();
    // Passes the received messages to the listener on the calling thread.
    void Update(float dt);

    GameNetworkListener* m_pListener = nullptr;
    // Messages Send was given (a test hook while there is no connection).
    int m_SendCount = 0;
    int m_CloseCount = 0;
};

// The listener shared by both clients.
class GameNetworkListener {
public:
    virtual ~GameNetworkListener() = default;
};

extern Network* g_MainNetwork;
extern Network* g_GameNetwork;
