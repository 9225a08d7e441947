// The listener both network clients share: it hands each received message, on the frame thread,
// to the handler of its id. A reply is taken only from the client that awaits it, on its current
// connection, so that neither a stranger on one link nor a reply left over from a closed one can
// rewrite the account or send the game login elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "online/Network.h"

class GameNetworkListener : public NetworkListener {
public:
    void OnMessage(const std::shared_ptr<owned_message>& message) override;
};

namespace online {

// Message ids of the protocol.
enum e_MessageId : uint16_t {
    CS_REGISTER = 1,
    CS_LOGIN = 2,
    CS_LOGIN_GAME_SERVER = 3,
    CS_LOGIN_ACCOUNT = 4,
    CS_KEEP_ALIVE = 50,
    CONNECT_FAILED = 51,
    SC_REGISTER_SUCCEED_ID = 100,
    SC_LOGIN_SUCCEED_ID = 101,
    SC_LOGIN_FAILED_ID = 102,
    SC_LOGIN_TOKEN_ACCEPTED_ID = 103,
    SC_LOGIN_TOKEN_REFUSED_ID = 104,
    SC_LOGIN_TOO_EARLY_ID = 105,
    CS_HELLO = 1000,
    CS_SCORE = 1001,
    SC_CURRENT_RANK = 2000,
    SC_SCORE_OK = 2001,
    SC_CURRENT_RANK_AGAIN = 2002,
};

// An account id as the login server issues it: 32 printable ASCII characters, no space.
bool IsAccountId(const std::string& id);
// A game-server host worth connecting to: 1 to 253 printable characters, no space.
bool IsHostName(const std::string& host);

}  // namespace online

void SC_REGISTER_SUCCEED(const std::shared_ptr<owned_message>& message);
void SC_LOGIN_SUCCEED(const std::shared_ptr<owned_message>& message);
void SC_LOGIN_TOKEN_ACCEPTED(const std::shared_ptr<owned_message>& message);
void SEND_CURRENT_RANK(const std::shared_ptr<owned_message>& message);
void SEND_SCORE_OK(const std::shared_ptr<owned_message>& message);
void UNABLE_CO_CONNECT(const std::shared_ptr<owned_message>& message);
void SC_LOGIN_FAILED(const std::shared_ptr<owned_message>& message);
void SC_LOGIN_TOKEN_REFUSED(const std::shared_ptr<owned_message>& message);
void SC_LOGIN_TOO_EARLY(const std::shared_ptr<owned_message>& message);
