// The login server and the game server of the online services, as one state over one SQLite file:
// it registers players, hands out single-use login tickets for the game server, checks them, and
// records scores and answers with ranks. It knows nothing of sockets: the transport hands it each
// received message with the session it came on and sends back what it returns.
//
// Account ids and tokens are bearer credentials: the file keeps only their SHA-256, and nothing
// here logs them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/Message.h"

class c_ScoreServer {
public:
    struct s_Options {
        std::string m_DatabasePath;
        // Where the login server sends players on.
        std::string m_GameHost = "127.0.0.1";
        uint16_t m_GamePort = 5001;
        // How long a login ticket stays good, in seconds.
        int64_t m_TicketSeconds = 600;
    };

    // One game-server connection: which player it logged in (0: none yet).
    struct s_GameSession {
        int64_t m_Player = 0;
    };

    c_ScoreServer() = default;
    ~c_ScoreServer();
    c_ScoreServer(const c_ScoreServer&) = delete;
    c_ScoreServer& operator=(const c_ScoreServer&) = delete;

    // Opens (or creates) the file; false with `error` saying what failed.
    bool Open(const s_Options& options, std::string& error);

    // A message to the login server; the replies to send back.
    std::vector<Message> OnLogin(Message& message);
    // A message to the game server on the given session; the replies to send back. Nothing but the
    // login is answered before the session has logged in.
    std::vector<Message> OnGame(s_GameSession& session, Message& message);

    // Players registered (for the tests and the start-up line).
    int64_t PlayerCount();

    // The clock tickets expire by, in seconds; tests set their own.
    int64_t (*m_Now)() = nullptr;

private:
    struct s_Statement;
    std::unique_ptr<s_Statement> Prepare(const char* sql);
    bool Exec(const char* sql, std::string& error);
    Message Redirect(uint16_t id, int64_t player, const std::string* account);
    std::vector<int32_t> Ranks(int64_t player);
    int64_t Now() const;

    sqlite3* m_Db = nullptr;
    s_Options m_Options;
};
