// Our servers' handling of what players send: any sequence of messages to the login server and to
// one game-server session, over a database in memory. Nothing may crash, and a session counts as
// logged in only through a ticket the login server handed out.
//
// Input: messages one after another, each [where][id high][id low][length][body of that length],
// where `where` even goes to the login server, odd to the game session.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "c_ScoreServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    c_ScoreServer server;
    c_ScoreServer::s_Options options;
    options.m_DatabasePath = ":memory:";
    std::string error;
    if (!server.Open(options, error)) std::abort();
    c_ScoreServer::s_GameSession session;
    bool ticketSeen = false;
    size_t at = 0;
    while (size - at >= 4) {
        const bool game = data[at] & 1;
        Message m(static_cast<uint16_t>(data[at + 1] << 8 | data[at + 2]));
        const size_t length = std::min<size_t>(data[at + 3], size - at - 4);
        m.SetBody(std::vector<uint8_t>(data + at + 4, data + at + 4 + length));
        at += 4 + length;
        const std::vector<Message> replies = game ? server.OnGame(session, m) : server.OnLogin(m);
        for (const Message& r : replies) {
            if (r.GetBodySize() != r.GetBody().size()) std::abort();
            ticketSeen |= r.GetId() == 100 || r.GetId() == 101;
        }
        // Tickets and tokens are random: without one handed out, no login can succeed.
        if (session.m_Player != 0 && !ticketSeen) std::abort();
    }
    return 0;
}
