// Our login and game servers: the exchanges and refusals of the server state over a real SQLite
// file, then the game logging in, sending scores and getting ranks against the servers on loopback,
// across a restart of the servers.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "OnlineBoot.h"
#include "c_ScoreServer.h"
#include "c_ServerTransport.h"

namespace {

using namespace nettest;

// The process id in the name keeps parallel runs apart. SQLite's -wal and -shm side files are
// removed with the database, as they belong to the old one. Calling this again with the same name
// wipes the data, so a restart must reuse the returned path.
std::string scratchDb(const char* name) {
    const auto p = std::filesystem::temp_directory_path() /
                   ("vantor_server_" + std::to_string(::getpid()) + "_" + name + ".db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(p.string() + suffix);
    return p.string();
}

// A global, so that a plain function can serve as the server's clock and a test can move time on
// by adding seconds.
int64_t g_clock = 1000;
int64_t testClock() { return g_clock; }

class Server : public ::testing::Test {
protected:
    void SetUp() override {
        c_ScoreServer::s_Options o;
        o.m_DatabasePath = scratchDb("core");
        o.m_GamePort = 6001;
        std::string error;
        // A fatal failure in SetUp keeps the test body from running against a server that did not
        // open.
        ASSERT_TRUE(server.Open(o, error)) << error;
        g_clock = 1000;
        server.m_Now = testClock;
    }
    static Message msg(uint16_t id) { return Message(id); }
    // Registers; the account id, player id, ticket and token of the reply.
    struct s_Login {
        std::string account, token;
        int64_t player = 0, ticket = 0;
    };
    // Values are read from the end of the body, so the order here is the reverse of the one they
    // were pushed in: the token comes off first and the account last.
    s_Login registerOne() {
        Message m(1);
        auto replies = server.OnLogin(m);
        EXPECT_EQ(replies.size(), 1u);
        s_Login l;
        // Any other reply yields an empty login with player and ticket 0, which makes the calling
        // test's own checks fail.
        if (replies.empty() || replies[0].GetId() != 100) return l;
        Message& r = replies[0];
        l.token = r.GetString();
        l.ticket = r.GetLong();
        EXPECT_EQ(r.GetString(), "127.0.0.1");
        EXPECT_EQ(r.GetShort(), 6001);
        l.player = r.GetLong();
        l.account = r.GetString();
        // Each read takes its bytes off the body, so an empty rest shows that the reply held
        // exactly these fields.
        EXPECT_TRUE(r.GetBody().empty());
        return l;
    }
    // Must push in this order, ticket, token, player, account, because the server takes the fields
    // off in reverse.
    static Message gameLogin(const s_Login& l) {
        Message m(3);
        m.PushLong(l.ticket);
        m.PushString(l.token);
        m.PushLong(l.player);
        m.PushString(l.account);
        return m;
    }
    // Returns the id of the first reply, or 0 when the server stays silent, so one number can
    // cover both outcomes in the tables.
    uint16_t game(c_ScoreServer::s_GameSession& s, Message m) {
        auto r = server.OnGame(s, m);
        return r.empty() ? 0 : r[0].GetId();
    }
    // The fields add up to 32 bytes, and to 33 with the mode at the end. A negative mode leaves
    // that last byte out. Days are pushed before the per mille, the other way round from the
    // parameters.
    static Message score(int mode, int32_t permille, int32_t days) {
        Message m(1001);
        m.PushByte(1);
        for (int32_t v : {1, 2}) m.PushInt(v);
        for (uint8_t b : {1, 0, 1}) m.PushByte(b);
        for (int32_t v : {3, 4, 5}) m.PushInt(v);
        m.PushInt(days);
        m.PushInt(permille);
        if (mode >= 0) m.PushByte(static_cast<uint8_t>(mode));
        return m;
    }
    // Filled from index 3 down, since the last value pushed is read first. The index is the mode
    // and 0 means no rank. Anything but a single reply gives an empty vector, which equals no
    // expected list.
    std::vector<int32_t> ranksOf(c_ScoreServer::s_GameSession& s, Message m) {
        auto r = server.OnGame(s, m);
        if (r.size() != 1) return {};
        std::vector<int32_t> out(4);
        for (int i = 3; i >= 0; --i) out[i] = r[0].GetInt();
        return out;
    }
    c_ScoreServer server;
};

TEST_F(Server, ARegisteredPlayerLogsInAgainAndSpendsEachTicketOnce) {
    const s_Login a = registerOne();
    EXPECT_EQ(a.account.size(), 32u);
    EXPECT_GT(a.player, 0);
    EXPECT_EQ(server.PlayerCount(), 1);

    // A known player may log in with player id and account (id 2) or with the account alone (id
    // 4). Both get 101, where a registration got 100.
    Message withPlayer(2);
    withPlayer.PushLong(a.player);
    withPlayer.PushString(a.account);
    auto r = server.OnLogin(withPlayer);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].GetId(), 101);
    Message accountOnly(4);
    accountOnly.PushString(a.account);
    r = server.OnLogin(accountOnly);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].GetId(), 101);

    c_ScoreServer::s_GameSession session;
    EXPECT_EQ(game(session, gameLogin(a)), 103);
    EXPECT_EQ(session.m_Player, a.player);
    // A new session, so the refusal comes from the spent ticket and not from a session that is
    // already logged in.
    c_ScoreServer::s_GameSession again;
    EXPECT_EQ(game(again, gameLogin(a)), 104);
    EXPECT_EQ(again.m_Player, 0);
}

TEST_F(Server, LoginsThatDoNotMatchAreRefused) {
    const s_Login a = registerOne();
    const s_Login b = registerOne();
    struct Case {
        const char* name;
        std::function<Message()> build;
        uint16_t reply;
    } logins[] = {
        {"unknown account", [] { Message m(4); m.PushString(std::string(32, 'q')); return m; }, 102},
        {"account of 31", [&] { Message m(4); m.PushString(a.account.substr(1)); return m; }, 102},
        {"another player's id", [&] { Message m(2); m.PushLong(b.player); m.PushString(a.account); return m; }, 102},
        {"empty body", [] { return Message(2); }, 102},
        {"garbage body", [] { Message m(4); m.SetBody({1, 2, 3, 4, 5, 6, 7, 8, 9}); return m; }, 102},
    };
    for (const Case& c : logins) {
        Message m = c.build();
        auto r = server.OnLogin(m);
        ASSERT_EQ(r.size(), 1u) << c.name;
        EXPECT_EQ(r[0].GetId(), c.reply) << c.name;
    }
    struct GameCase {
        const char* name;
        // Each case breaks one link between ticket, token and player. In the first a single bit of
        // the token is flipped, in the second b arrives with a's ticket, and in the third
        // everything is b's except the token.
        std::function<s_Login()> login;
    } games[] = {
        {"wrong token", [&] { s_Login l = a; l.token[0] ^= 1; return l; }},
        {"someone else's ticket", [&] { s_Login l = b; l.ticket = a.ticket; return l; }},
        {"ticket of another player", [&] { s_Login l = a; l.player = b.player; l.account = b.account; l.ticket = b.ticket; return l; }},
    };
    for (const GameCase& c : games) {
        c_ScoreServer::s_GameSession s;
        EXPECT_EQ(game(s, gameLogin(c.login())), 104) << c.name;
        EXPECT_EQ(s.m_Player, 0) << c.name;
    }
    // A ticket past its time.
    const s_Login late = registerOne();
    // The ticket was issued at 1000 and is now shown at 1601.
    g_clock += 601;
    c_ScoreServer::s_GameSession s;
    EXPECT_EQ(game(s, gameLogin(late)), 104);
    // A cut login message.
    Message cut = gameLogin(registerOne());
    // This player registered after the clock moved, so the ticket is fresh and only the three
    // missing bytes can cause the refusal.
    cut.SetBody(std::vector<uint8_t>(cut.GetBody().begin(), cut.GetBody().end() - 3));
    EXPECT_EQ(game(s, cut), 104);
}

TEST_F(Server, ScoresAreRankedPerModeAndNothingIsAnsweredBeforeTheLogin) {
    const s_Login a = registerOne(), b = registerOne();
    c_ScoreServer::s_GameSession sa, sb;
    // Sent before the login, this score gets no reply and must not be stored either: the ranks
    // after the login are still all 0.
    EXPECT_EQ(game(sa, score(0, 500, 10)), 0);
    EXPECT_EQ(game(sa, msg(1000)), 0);
    ASSERT_EQ(game(sa, gameLogin(a)), 103);
    ASSERT_EQ(game(sb, gameLogin(b)), 103);
    EXPECT_EQ(ranksOf(sa, msg(1000)), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(ranksOf(sa, score(0, 500, 10)), (std::vector<int32_t>{1, 0, 0, 0}));
    // b does better in normal, equal progress in fewer days counts better too.
    EXPECT_EQ(ranksOf(sb, score(0, 600, 90)), (std::vector<int32_t>{1, 0, 0, 0}));
    // Per mille counts before days: b's 600 in 90 days beats a's 500 in 10, so a falls to second.
    EXPECT_EQ(ranksOf(sa, msg(1000)), (std::vector<int32_t>{2, 0, 0, 0}));
    EXPECT_EQ(ranksOf(sa, score(3, 100, 5)), (std::vector<int32_t>{2, 0, 0, 1}));
    // Both have 100 per mille in mode 3, so b's 4 days win over a's 5.
    EXPECT_EQ(ranksOf(sb, score(3, 100, 4)), (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(ranksOf(sa, msg(1000)), (std::vector<int32_t>{2, 0, 0, 2}));
    // A worse game later does not replace the best one.
    EXPECT_EQ(ranksOf(sa, score(3, 50, 1)), (std::vector<int32_t>{2, 0, 0, 2}));

    struct Case {
        const char* name;
        Message m;
        uint16_t reply;
    } cases[] = {
        {"unranked mode", score(-1, 900, 1), 2001},
        {"mode 4", score(4, 900, 1), 2000},
        {"per mille above 1000", score(0, 1001, 1), 2000},
        {"negative days", score(0, 900, -1), 2000},
        {"short score", [] { Message m(1001); m.PushInt(1); return m; }(), 0},
        {"keep-alive", msg(50), 0},
        {"unknown id", msg(7), 0},
    };
    for (Case& c : cases) EXPECT_EQ(game(sa, c.m), c.reply) << c.name;
    // None of the cases above may have been stored: 900 per mille in mode 0 would put a ahead of
    // b's 600 and turn the 2 into a 1.
    EXPECT_EQ(ranksOf(sa, msg(1000)), (std::vector<int32_t>{2, 0, 0, 2}));
}

// The servers on a thread of their own, on loopback.
struct RunningServers {
    // Listen comes before Open because port 0 lets the system pick a free one, and the server
    // needs the real game port to name it in its login replies. The thread starts last, after both
    // steps.
    RunningServers(const std::string& db, uint16_t loginPort, uint16_t gamePort) : transport(server) {
        c_ServerTransport::s_Ports ports;
        ports.m_Login = loginPort;
        ports.m_Game = gamePort;
        std::string error;
        ok = transport.Listen(ports, error);
        c_ScoreServer::s_Options o;
        o.m_DatabasePath = db;
        o.m_GamePort = transport.GamePort();
        ok = ok && server.Open(o, error);
        EXPECT_TRUE(ok) << error;
        thread = std::thread([this] { transport.Run(); });
    }
    // Stop has to come first or the join would wait for a Run that does not end. Destroying a
    // thread that was not joined would terminate the process.
    ~RunningServers() {
        transport.Stop();
        thread.join();
    }
    // Declared before transport, which is built on a reference to it and is therefore destroyed
    // first.
    c_ScoreServer server;
    c_ServerTransport transport;
    bool ok = false;
    std::thread thread;
};

class ServerLogin : public OnlineBoot {};

TEST_F(ServerLogin, TheGameRegistersScoresAndLogsInAgainAfterTheServersRestart) {
    const std::string db = scratchDb("login");
    auto servers = std::make_unique<RunningServers>(db, 0, 0);
    ASSERT_TRUE(servers->ok);
    // Kept for the restart, which must come back on the same ports for the game to find it.
    const uint16_t loginPort = servers->transport.LoginPort(), gamePort = servers->transport.GamePort();
    loginServerAt(loginPort);
    m_boot->SetCloudStatus(1);
    ASSERT_TRUE(online());
    EXPECT_EQ(g_UserData->AccountID.size(), 32u);
    EXPECT_NE(g_UserData->NetorkPlayerID, 0u);
    const std::string account = g_UserData->AccountID;

    // With these settings the score counts for the challenge ranking, so below that rank becomes 1
    // and the normal one stays 0.
    g_UserData->ChallengeLevel = 1;
    g_UserData->Hardcore = false;
    m_boot->SendScore();
    ASSERT_TRUE(until([&] { return g_UserData->ScoreSent; }));
    EXPECT_EQ(m_boot->m_RankChallenge, 1);
    EXPECT_EQ(m_boot->m_RankNormal, 0);

    // The servers go away: the game notices and, once they are back, logs in with its ids.
    servers.reset();
    ASSERT_TRUE(until([] { return !Vantor::GameReady(); }));
    // Takes the same path without calling scratchDb again, so the registered player and the score
    // survive.
    servers = std::make_unique<RunningServers>(db, loginPort, gamePort);
    ASSERT_TRUE(servers->ok);
    float waited = 0;
    while (!(Vantor::GameReady() && m_boot->m_ConnectionTimer == 0 && m_boot->m_LoginState == 4) && waited < 120) {
        // Each round passes 0.3 s of upkeep time but sleeps only 1 ms. The 120 s limit is thus
        // about 400 rounds, and the retry delays go by quickly.
        pump(0.3f);
        waited += 0.3f;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(online());
    EXPECT_EQ(g_UserData->AccountID, account);
    // Still one player, so the game logged in with its stored ids and did not register a second
    // time.
    EXPECT_EQ(servers->server.PlayerCount(), 1);
    // The hello after the login brought the ranks back.
    m_boot->m_RankChallenge = 0;
    // The local rank was just set to 0, so a 1 can only come from the server's reply to this
    // message.
    g_GameNetwork->Send(std::make_shared<Message>(1000));
    ASSERT_TRUE(until([&] { return m_boot->m_RankChallenge == 1; }));
}

}  // namespace
