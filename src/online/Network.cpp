#include "online/Network.h"

Network* g_MainNetwork = nullptr;
Network* g_GameNetwork = nullptr;

Network::Network() = default;
Network::~Network() { Close(); }

void Network::Send(const std::shared_ptr<Message>& message) {
    if (!message) return;
    ++m_SendCount;
    // No connection yet: dropped, as for a closed socket.
}

bool Network::IsConnected() const { return false; }
bool Network::IsReady() const { return false; }
void Network::Close() { ++m_CloseCount; }
void Network::Update(float) {}
