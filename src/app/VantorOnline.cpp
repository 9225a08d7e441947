// The boot scene's online part: the login at the login server, the hand-off to the game server, the
// keep-alive, the score and the ranks. All of it runs on the frame thread; the clients' own threads
// only move bytes.
#include <cstdint>
#include <memory>

#include "app/GameNetworkListener.h"
#include "app/Vantor.h"
#include "game/c_Game.h"
#include "online/Network.h"
#include "online/OnlineSettings.h"
#include "save/c_UserData.h"

using namespace online;

namespace {

// A step armed with 24 seconds is given up once less than 12 remain, so connecting or awaiting a
// reply gets about 12 seconds. The retry value of 13 sits just above that limit and leaves about
// one second.
constexpr float kKeepAliveSeconds = 60;
constexpr float kConnectionSeconds = 24;
constexpr float kStuckBelowSeconds = 12;
constexpr float kRetrySeconds = 13;
constexpr const char* kNoAccount = "00000000000000000000000000000000";

std::shared_ptr<Message> message(uint16_t id) { return std::make_shared<Message>(id); }

// Only the flags go down. The timer, the login state and the clients stay as they are, so callers
// settle those themselves.
void clearSteps(Vantor& v) { v.m_MainConnecting = v.m_GameConnecting = v.m_MainLoginSent = v.m_GameLoginSent = false; }

bool anyStep(const Vantor& v) { return v.m_MainConnecting || v.m_GameConnecting || v.m_MainLoginSent || v.m_GameLoginSent; }

// The message came on the client's current connection (not a stranger's, not one already closed).
bool from(const Network* client, const std::shared_ptr<owned_message>& m) {
    // Both clients share one listener, so the handlers use this test to tell which server a
    // message came from.
    return client && m && client->IsCurrent(m->Remote);
}

// Only the id and the reason are reported, never the body, since a reply can carry the login
// ticket and token.
void refused(const char* what, uint16_t id) {
    ReportNetwork(std::string("Message ") + std::to_string(id) + " ignored: " + what);
}

}  // namespace

namespace online {

// Exactly 32 bytes from 0x21 to 0x7E, so a space or a control character fails the id. It is
// checked before an id from the network reaches the save data.
bool IsAccountId(const std::string& id) {
    if (id.size() != 32) return false;
    for (unsigned char c : id)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

// This tests length and printable characters only; it does not look at dots or labels, nor resolve
// the name.
bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (unsigned char c : host)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

}  // namespace online

// ---- Login steps ----

void Vantor::SetCloudStatus(int status) {
    m_CloudStatus.store(status);
    // The clients are created once, on the first status of 1; later calls only change the status.
    // The listener is attached to both before Reconnect starts a connection, so that no message
    // arrives without a receiver.
    if (status == 1 && !g_MainNetwork) {
        g_MainNetwork = new Network();
        g_GameNetwork = new Network();
        m_pNetworkListener = new GameNetworkListener();
        g_MainNetwork->m_pListener = m_pNetworkListener;
        g_GameNetwork->m_pListener = m_pNetworkListener;
        Reconnect();
    }
}

bool Vantor::GameReady() { return IsGameNetworkReady(); }

// Chooses how to log in from what the save data holds: 0 registers, 1 sends the account alone, 2
// sends account and player number. A 32-character account with player number 0 gives state 1, with
// number 77 state 2. While offline, during a running step or without save data it does nothing,
// and NetworkUpkeep comes back to it later.
void Vantor::Reconnect() {
    if (!m_InternetConnected || anyStep(*this) || !g_UserData) return;
    const std::string& account = g_UserData->AccountID;
    if (account == kNoAccount || account.size() != 32)
        m_LoginState = 0;
    else
        m_LoginState = g_UserData->NetorkPlayerID != 0 ? 2 : 1;
    SetupConnection();
}

// Only begins the connection. NetworkUpkeep sees when the client is ready and then calls DoLogin,
// or gives up when the timer runs low.
void Vantor::SetupConnection() {
    m_MainConnecting = true;
    m_ConnectionTimer = kConnectionSeconds;
    if (g_MainNetwork) g_MainNetwork->Start(g_OnlineSettings.m_LoginHost, g_OnlineSettings.m_LoginPort);
}

// Builds the message for the current login state; the order of the pushes is the message's layout
// and must stay as it is. States 0 to 2 go to the login server, state 4 to the game server.
// Another state sends nothing.
void Vantor::DoLogin() {
    const std::string account = g_UserData ? g_UserData->AccountID : std::string();
    const int64_t player = g_UserData ? static_cast<int64_t>(g_UserData->NetorkPlayerID) : 0;
    std::shared_ptr<Message> m;
    Network* client = g_MainNetwork;
    switch (m_LoginState) {
        case 0: m = message(CS_REGISTER); break;
        case 1:
            m = message(CS_LOGIN_ACCOUNT);
            m->PushString(account);
            break;
        case 2:
            m = message(CS_LOGIN);
            m->PushLong(player);
            m->PushString(account);
            break;
        case 4:
            m = message(CS_LOGIN_GAME_SERVER);
            m->PushLong(m_LoginTicket);
            m->PushString(m_Token);
            m->PushLong(player);
            m->PushString(account);
            client = g_GameNetwork;
            break;
        default: break;
    }
    if (m && client) client->Send(m);
    // Armed afresh, so the reply gets its own waiting time rather than what connecting left over.
    m_ConnectionTimer = kConnectionSeconds;
}

// The ticket and token are kept in fields because the connection completes later; DoLogin reads
// them once NetworkUpkeep finds the client ready.
void Vantor::LoginGameServer(const std::string& host, int port, int64_t ticket, const std::string& token) {
    m_GameServerHost = host;
    m_GameServerPort = port;
    m_LoginTicket = ticket;
    m_Token = token;
    DoLoginGameServer();
}

void Vantor::DoLoginGameServer() {
    m_MainConnecting = false;
    m_ConnectionTimer = kConnectionSeconds;
    if (g_GameNetwork) g_GameNetwork->Start(m_GameServerHost, static_cast<uint16_t>(m_GameServerPort));
    m_GameConnecting = true;
    // DoLogin chooses its message by this state, so it must be 4 before the upkeep sees the game
    // client ready. If the game login fails, Reconnect picks a state from 0 to 2 again and starts
    // over at the login server.
    m_LoginState = 4;
}

// Marks both connections as pending without starting either. Unless a client turns out ready, the
// timer falls from 13 to below 12 after about a second, NetworkUpkeep closes both clients and sets
// it to 1, and about a second later Reconnect runs.
void Vantor::RetryConnect() {
    if (m_MainConnecting || m_GameConnecting) return;
    m_MainConnecting = true;
    m_GameConnecting = true;
    m_ConnectionTimer = kRetrySeconds;
}

void Vantor::SendScore() {
    if (!g_GameNetwork || !g_UserData) return;
    const c_UserData& u = *g_UserData;
    auto m = message(CS_SCORE);
    m->PushByte(1);
    m->PushInt(u.CompletionExtraSpeed);
    m->PushInt(u.CompletionExtraDamDef);
    m->PushByte(1);
    m->PushByte(u.FishingFly ? 1 : 0);
    m->PushByte(1);
    m->PushInt(u.Death);
    m->PushInt(u.PotionUsed);
    m->PushInt(u.NbdiamondUsed);
    m->PushInt(u.CompletedDay);
    // The progress goes out in thousandths, rounded down: 250 of 800 gives 312. Without a gameplay
    // scene the total is 0 and 0 is sent, which avoids the division.
    const int64_t total = g_Game ? g_Game->m_TotalProgress : 0;
    // In 64 bits: a progress above two million would overflow the product.
    m->PushInt(total == 0 ? 0 : static_cast<int32_t>(int64_t{u.GetProgress()} * 1000 / total));
    // The mode byte is the challenge level plus 2 for hardcore, so challenge hardcore is 3, the
    // numbering ServerRank also uses. For another challenge level the byte is left out and the
    // message ends one byte sooner.
    if (u.ChallengeLevel == 0 || u.ChallengeLevel == 1)
        m->PushByte(static_cast<uint8_t>(u.ChallengeLevel + (u.Hardcore ? 2 : 0)));
    g_GameNetwork->Send(m);
}

// Drives the login as a small state machine: connecting, login sent, done. The step flags say what
// is awaited, and m_ConnectionTimer says how long it may still take; 0 means that nothing is being
// timed.
void Vantor::NetworkUpkeep(float dt) {
    m_KeepAliveTimer += dt;
    if (m_KeepAliveTimer > kKeepAliveSeconds) {
        if (GameReady()) g_GameNetwork->Send(message(CS_KEEP_ALIVE));
        // Reset even when nothing was sent, so a new connection waits for the next full interval
        // instead of getting a late keep-alive at once.
        m_KeepAliveTimer = 0;
    }

    const bool mainReady = g_MainNetwork && g_MainNetwork->IsReady();
    const bool gameReady = GameReady();
    // Idle with no connection, for example after the game server dropped out: both clients are
    // closed and the timer is armed, so the next Reconnect comes about 24 seconds later. The exact
    // comparison with 0 works because finished steps assign a plain 0.
    if (!mainReady && !gameReady && !anyStep(*this) && m_ConnectionTimer == 0) {
        if (g_MainNetwork) g_MainNetwork->Close();
        if (g_GameNetwork) g_GameNetwork->Close();
        m_ConnectionTimer = kConnectionSeconds;
    }

    if (m_ConnectionTimer > 0) {
        // With the flag cleared and the timer at 1, the branches below only count down, which
        // leaves about a second between closing a stuck client and reconnecting.
        if (m_ConnectionTimer < kStuckBelowSeconds) {
            if (m_MainConnecting || m_MainLoginSent) {
                if (g_MainNetwork) g_MainNetwork->Close();
                m_MainConnecting = m_MainLoginSent = false;
                m_ConnectionTimer = 1;
            }
            if (m_GameConnecting || m_GameLoginSent) {
                if (g_GameNetwork) g_GameNetwork->Close();
                m_GameConnecting = m_GameLoginSent = false;
                m_ConnectionTimer = 1;
            }
        }
        // The flag moves on before DoLogin, because a reply is accepted only while its login-sent
        // flag is up.
        if (m_MainConnecting && mainReady) {
            m_MainConnecting = false;
            m_MainLoginSent = true;
            DoLogin();
        } else if (m_GameConnecting && gameReady) {
            m_GameConnecting = false;
            m_GameLoginSent = true;
            DoLogin();
        } else {
            m_ConnectionTimer -= dt;
            if (m_ConnectionTimer < 0) {
                // Set to exactly 0 for the idle test above, in case Reconnect declines. The steps
                // must be cleared first, since Reconnect returns at once while one is still
                // marked.
                m_ConnectionTimer = 0;
                clearSteps(*this);
                Reconnect();
            }
        }
    }
}

// ---- Received messages ----

void GameNetworkListener::OnMessage(const std::shared_ptr<owned_message>& message) {
    // The null check here covers the handlers, several of which read the message's id when
    // refusing it. Ids without a case are dropped.
    if (!message) return;
    switch (message->Msg.GetId()) {
        case SC_REGISTER_SUCCEED_ID: SC_REGISTER_SUCCEED(message); break;
        case SC_LOGIN_SUCCEED_ID: SC_LOGIN_SUCCEED(message); break;
        case SC_LOGIN_TOKEN_ACCEPTED_ID: SC_LOGIN_TOKEN_ACCEPTED(message); break;
        case SC_CURRENT_RANK:
        case SC_CURRENT_RANK_AGAIN: SEND_CURRENT_RANK(message); break;
        case SC_SCORE_OK: SEND_SCORE_OK(message); break;
        case CONNECT_FAILED: UNABLE_CO_CONNECT(message); break;
        case SC_LOGIN_FAILED_ID: SC_LOGIN_FAILED(message); break;
        case SC_LOGIN_TOKEN_REFUSED_ID: SC_LOGIN_TOKEN_REFUSED(message); break;
        case SC_LOGIN_TOO_EARLY_ID: SC_LOGIN_TOO_EARLY(message); break;
        default: break;
    }
}

namespace {

// A login reply counts only from the login server's current connection, while a login is awaited.
bool awaitedLoginReply(const std::shared_ptr<owned_message>& m) {
    // Checks both globals for the two login handlers, which use them afterwards without testing
    // again.
    if (!g_Vantor || !g_UserData) return false;
    if (!from(g_MainNetwork, m)) {
        refused("not from the login server's current connection", m->Msg.GetId());
        return false;
    }
    // loginServerDone clears this flag, so a repeated or unrequested reply cannot replace the
    // stored account or player number.
    if (!g_Vantor->m_MainLoginSent) {
        refused("no login was awaiting it", m->Msg.GetId());
        return false;
    }
    return true;
}

// The login server is done with: closed, and no step runs.
void loginServerDone(Vantor& v) {
    if (g_MainNetwork) g_MainNetwork->Close();
    v.m_ConnectionTimer = 0;
    clearSteps(v);
}

// The four ranks, taken from the end: challenge hardcore first.
void takeRanks(Vantor& v, Message& m) {
    // Each read takes the last value off the body, so the order of these four lines is the layout
    // read backwards; swapping two would swap their ranks.
    v.m_RankChallengeHardcore = m.GetInt();
    v.m_RankNormalHardcore = m.GetInt();
    v.m_RankChallenge = m.GetInt();
    v.m_RankNormal = m.GetInt();
}

// The game server a login reply names, taken from the end of its body.
struct s_Redirect {
    std::string token;
    int64_t ticket = 0;
    std::string host;
    bool portThere = false;
    uint16_t port = 0;

    explicit s_Redirect(Message& m) {
        // From the front the body ends with port, host, ticket and token, so they are read in the
        // opposite order. The handlers must build this object before reading their own fields,
        // which lie further forward.
        token = m.GetString();
        ticket = m.GetLong();
        host = m.GetString();
        // Asked before GetShort takes the port off; the register handler reads a player number
        // only if the port was there.
        portThere = m.GetBodySize() >= 2;
        port = m.GetShort();
    }

    // On to that game server, unless the name is no host name.
    void follow(Vantor& v, uint16_t id) const {
        // A refused name leaves no step running and the timer at 0, so NetworkUpkeep later starts
        // again from the login server.
        if (!IsHostName(host)) return refused("the game server's host is not a host name", id);
        v.LoginGameServer(host, port, ticket, token);
    }
};

}  // namespace

void SC_REGISTER_SUCCEED(const std::shared_ptr<owned_message>& message) {
    if (!awaitedLoginReply(message)) return;
    Vantor& v = *g_Vantor;
    Message& m = message->Msg;
    const s_Redirect to(m);
    const int64_t player = to.portThere ? m.GetLong() : 0;
    const std::string account = m.GetString();
    const bool accepted = IsAccountId(account);
    // Stored before the redirect is followed, because the game login takes its account and player
    // number from the save data.
    if (accepted) {
        g_UserData->SetUniqueAccountID(account.c_str());
        g_UserData->SetNetworkPlayerID(static_cast<uint64_t>(player));
    } else {
        refused("the account id is not 32 printable characters", m.GetId());
    }
    // Must come before follow: it clears the steps and the timer that LoginGameServer then sets
    // for the game server. It also runs for a refused account, so that the login does not stay
    // pending.
    loginServerDone(v);
    if (accepted) to.follow(v, m.GetId());
}

void SC_LOGIN_SUCCEED(const std::shared_ptr<owned_message>& message) {
    if (!awaitedLoginReply(message)) return;
    Vantor& v = *g_Vantor;
    Message& m = message->Msg;
    const s_Redirect to(m);
    const int64_t player = m.GetLong();
    g_UserData->SetNetworkPlayerID(static_cast<uint64_t>(player));
    loginServerDone(v);
    to.follow(v, m.GetId());
}

void SC_LOGIN_TOKEN_ACCEPTED(const std::shared_ptr<owned_message>& message) {
    if (!g_Vantor) return;
    if (!from(g_GameNetwork, message)) return refused("not from the game server's current connection", 103);
    if (!g_Vantor->m_GameLoginSent) return refused("no game login was awaiting it", 103);
    // With the timer at 0 and no step marked, NetworkUpkeep has only keep-alives left to send
    // while this connection holds.
    g_Vantor->m_ConnectionTimer = 0;
    clearSteps(*g_Vantor);
    // The leading :: is needed because the parameter hides the helper function of the same name.
    g_GameNetwork->Send(::message(CS_HELLO));
}

void SEND_CURRENT_RANK(const std::shared_ptr<owned_message>& message) {
    if (!g_Vantor) return;
    if (!from(g_GameNetwork, message))
        return refused("not from the game server's current connection", message->Msg.GetId());
    takeRanks(*g_Vantor, message->Msg);
}

void SEND_SCORE_OK(const std::shared_ptr<owned_message>& message) {
    if (!g_Vantor || !g_UserData) return;
    if (!from(g_GameNetwork, message))
        return refused("not from the game server's current connection", message->Msg.GetId());
    takeRanks(*g_Vantor, message->Msg);
    // The full save is written once, when the score first counts as sent; a repeated reply only
    // brings ranks.
    if (g_UserData->ScoreSent) return;
    // The flag goes up before the save is written, so that the save is made with it set.
    g_UserData->ScoreSent = true;
    g_UserData->SaveUserData();
}

// These four replies change nothing. The step that was waiting keeps its flag, so NetworkUpkeep
// closes the client when the timer runs low and then reconnects.
void UNABLE_CO_CONNECT(const std::shared_ptr<owned_message>&) {}
void SC_LOGIN_FAILED(const std::shared_ptr<owned_message>&) {}
void SC_LOGIN_TOKEN_REFUSED(const std::shared_ptr<owned_message>&) {}
void SC_LOGIN_TOO_EARLY(const std::shared_ptr<owned_message>&) {}
