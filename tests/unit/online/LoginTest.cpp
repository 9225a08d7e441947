// The boot scene's login against a fake login server and game server on loopback: registration
// and the hand-off, the login states, keep-alive, score and ranks, time-outs and re-logins, and
// replies from the wrong peer or at the wrong time.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "OnlineBoot.h"

namespace {

using namespace nettest;
using namespace std::chrono_literals;

// Exactly 32 characters long. The tests cut one or two off with substr to make an id of the wrong
// length.
const std::string kAccount = "Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4f";
constexpr int64_t kPlayer = 0x1122334455667788;
// Negative, so the tests also show that the sign survives the trip as eight raw bytes. Comparisons
// cast it to uint64_t because popBe returns the unsigned pattern.
constexpr int64_t kTicket = -77;
const std::string kToken = "session-token";

// What a fake server heard, shared with the test thread.
struct Heard {
    // Session threads add frames while the test thread polls, so each access to frames goes
    // through this lock.
    std::mutex mutex;
    std::vector<Frame> frames;
    void add(const Frame& f) {
        std::lock_guard<std::mutex> lock(mutex);
        frames.push_back(f);
    }
    size_t size() {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
    // Hands out a copy. The pops in the tests shorten that copy only, so the recorded frame stays
    // whole for a later look.
    Frame at(size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.at(i);
    }
    std::vector<uint16_t> ids() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<uint16_t> out;
        for (const Frame& f : frames) out.push_back(f.id);
        return out;
    }
};

class Login : public OnlineBoot {
protected:
    // Hides the base method of the same name and passes on just the port, so the server must be
    // running already.
    void loginServerAt(const LoopbackServer& l) { OnlineBoot::loginServerAt(l.port()); }

    // A login server that answers each login message with `reply`.
    static LoopbackServer::Session loginSession(Heard& heard, std::function<Body(uint16_t)> reply) {
        // Keeps a reference to heard but its own copy of reply. The Heard object therefore has to
        // outlive the server whose threads run this lambda.
        return [&heard, reply](Peer& peer, int) {
            auto f = peer.read();
            if (!f) return;
            heard.add(*f);
            const Body b = reply(f->id);
            // The first two bytes of the packed Body are the id and the rest is the body: 00 65 in
            // front gives id 101. An empty Body means that the server stays silent.
            if (!b.b.empty()) peer.write(frame(static_cast<uint16_t>(b.b[0] << 8 | b.b[1]), Bytes(b.b.begin() + 2, b.b.end())));
            // Returning ends the session and closes the socket. Waiting here lets the client be
            // the one that hangs up, for up to two seconds.
            peer.closedByClient();
        };
    }
    // A reply as (id, body) packed into one Body for loginSession.
    static Body reply(uint16_t id, const Body& body) {
        Body out;
        out.u16(id);
        out.b.insert(out.b.end(), body.b.begin(), body.b.end());
        return out;
    }
    static Body redirect(uint16_t gamePort) {
        // Port, host, ticket, token in push order. A reader that pops from the end meets the token
        // first and the port last.
        return Body().u16(gamePort).text("127.0.0.1").i64(kTicket).text(kToken);
    }
    // The login server's answer to a registration: 100 {account, player, game server, ticket, token}.
    static Body registered(const std::string& account, uint16_t gamePort) {
        Body b;
        b.text(account).i64(kPlayer);
        // The redirect part goes behind the ids, so it is popped first and the ids are what
        // remains at the bottom of the body.
        const Body r = redirect(gamePort);
        b.b.insert(b.b.end(), r.b.begin(), r.b.end());
        return reply(100, b);
    }
    // The login server's answer to a known player: 101 {player, game server, ticket, token}.
    static Body loggedIn(uint16_t gamePort) {
        Body b;
        b.i64(kPlayer);
        const Body r = redirect(gamePort);
        b.b.insert(b.b.end(), r.b.begin(), r.b.end());
        return reply(101, b);
    }
    // A game server that accepts the login and then records and answers as told.
    static LoopbackServer::Session gameSession(Heard& heard, std::function<void(Peer&, const Frame&)> onFrame = {}) {
        return [&heard, onFrame](Peer& peer, int) {
            // The session lasts until the client closes, the server stops or three seconds pass
            // without a frame.
            while (auto f = peer.read(3000)) {
                heard.add(*f);
                // Message 3 is the game login and 103 accepts it. This goes out before onFrame
                // runs, so what onFrame sends for the same frame follows the acceptance.
                if (f->id == 3) peer.send(103);
                // Runs on the session's thread, which is why callbacks that share plain flags or
                // counts with a test use atomics.
                if (onFrame) onFrame(peer, *f);
            }
        };
    }

};

TEST_F(Login, AFreshPlayerRegistersIsHandedToTheGameServerAndComesOnline) {
    // Declared before the servers so that it is destroyed after them: a server's destructor joins
    // the threads that still write here.
    Heard game, login;
    LoopbackServer g(gameSession(game));
    LoopbackServer l(loginSession(login, [&](uint16_t) { return registered(kAccount, g.port()); }));
    loginServerAt(l);
    // Saves are compared as a difference, so those made while the fixture was set up do not count.
    const size_t before = saves();
    m_boot->SetCloudStatus(1);
    EXPECT_EQ(m_boot->m_LoginState, 0);
    ASSERT_TRUE(online());
    // The server records frames on its own thread, so being online on the client's side does not
    // yet mean that the second frame was recorded.
    ASSERT_TRUE(until([&] { return game.size() >= 2; }));

    EXPECT_EQ(login.at(0).id, 1);
    EXPECT_TRUE(login.at(0).body.empty());
    EXPECT_EQ(g_UserData->AccountID, kAccount);
    EXPECT_EQ(g_UserData->NetorkPlayerID, static_cast<uint64_t>(kPlayer));
    EXPECT_EQ(saves() - before, 2u);
    EXPECT_EQ(m_boot->m_GameServerPort, g.port());

    // Popping gives account, player, token, ticket, so the client pushed them the other way round.
    // The empty body at the end proves that nothing else was sent.
    Frame login3 = game.at(0);
    EXPECT_EQ(login3.id, 3);
    EXPECT_EQ(login3.popText(), kAccount);
    EXPECT_EQ(login3.popBe(8), static_cast<uint64_t>(kPlayer));
    EXPECT_EQ(login3.popText(), kToken);
    EXPECT_EQ(login3.popBe(8), static_cast<uint64_t>(kTicket));
    EXPECT_TRUE(login3.body.empty());
    EXPECT_EQ(game.at(1).id, 1000);
    // The login link is given up once the game server has taken over.
    EXPECT_FALSE(g_MainNetwork->IsConnected());

    // Keep-alive once more than 60 upkeep seconds passed.
    m_boot->m_KeepAliveTimer = 0;
    m_boot->NetworkUpkeep(30);
    // The two steps add up to exactly 60, which is not yet more than 60, so the timer keeps its
    // value and no message is due.
    m_boot->NetworkUpkeep(30);
    EXPECT_FLOAT_EQ(m_boot->m_KeepAliveTimer, 60);
    // 60.5 is over the limit: the keep-alive goes out and the timer starts again from 0.
    m_boot->NetworkUpkeep(0.5f);
    EXPECT_EQ(m_boot->m_KeepAliveTimer, 0);
    ASSERT_TRUE(until([&] { return game.size() >= 3; }));
    EXPECT_EQ(game.at(2).id, 50);
    // Still one message at the login server, so the keep-alive went over the game link alone.
    EXPECT_EQ(login.size(), 1u);
    // No secret reached a journal.
    for (const char* journal : {"net", "save", "stats"})
        for (const std::string& line : vx::Journal::get(journal).lines())
            for (const std::string& secret : {kAccount, kToken, std::to_string(kTicket)})
                EXPECT_EQ(line.find(secret), std::string::npos) << journal << ": " << line;
}

TEST_F(Login, TheStoredIdsChooseTheFirstLoginMessage) {
    struct Case {
        std::string account;
        uint64_t player;
        int state;
        uint16_t first;
    } cases[] = {
        {std::string(32, '0'), 5, 0, 1},
        {kAccount.substr(1), 5, 0, 1},
        {kAccount, 0, 1, 4},
        {kAccount, 9, 2, 2},
    };
    // The account decides first: one of 31 characters registers with message 1 although a player
    // id of 5 is stored. A good account without a player id sends message 4, and with both ids the
    // client sends message 2.
    for (const Case& c : cases) {
        Heard login;
        // The empty Body keeps this server from answering, so no reply can change the state or the
        // stored ids before they are checked.
        LoopbackServer l(loginSession(login, [](uint16_t) { return Body(); }));
        loginServerAt(l);
        g_UserData->AccountID = c.account;
        g_UserData->NetorkPlayerID = c.player;
        // The client exists from the first row on, and a second SetCloudStatus(1) would not make a
        // new one, so later rows start their login through Reconnect.
        if (!g_MainNetwork) m_boot->SetCloudStatus(1);
        else m_boot->Reconnect();
        EXPECT_EQ(m_boot->m_LoginState, c.state) << c.account;
        ASSERT_TRUE(until([&] { return login.size() == 1; })) << c.account;
        Frame f = login.at(0);
        EXPECT_EQ(f.id, c.first) << c.account;
        if (c.first == 4) {
            EXPECT_EQ(f.popText(), kAccount);
        }
        // Account first, then player id, since values are popped in the reverse of the order they
        // were pushed.
        if (c.first == 2) {
            EXPECT_EQ(f.popText(), kAccount);
            EXPECT_EQ(f.popBe(8), c.player);
        }
        EXPECT_TRUE(f.body.empty());
        // Ends this row's login by hand. With the link open, the timer running or a flag still
        // set, the next row would not begin from a clean start.
        g_MainNetwork->Close();
        m_boot->m_ConnectionTimer = 0;
        m_boot->m_MainConnecting = m_boot->m_MainLoginSent = false;
    }
}

TEST_F(Login, AKnownPlayerLogsInAndALoginReplyWithoutAPlayerIdStoresZero) {
    g_UserData->AccountID = kAccount;
    g_UserData->NetorkPlayerID = 0;
    Heard game, login;
    LoopbackServer g(gameSession(game));
    // 101 ending after the port: no player id.
    LoopbackServer l(loginSession(login, [&](uint16_t) { return reply(101, redirect(g.port())); }));
    loginServerAt(l);
    // Set to a value other than zero so that the zero expected below can only come from the reply.
    g_UserData->NetorkPlayerID = 5;
    m_boot->SetCloudStatus(1);
    // State 2 because both ids are stored, so the client asks with message 2 and gets a 101 back.
    EXPECT_EQ(m_boot->m_LoginState, 2);
    ASSERT_TRUE(online());
    EXPECT_EQ(login.at(0).id, 2);
    // Once token, ticket, host and port are popped, the body is empty. The player id then reads as
    // zero and replaces the 5, while the login itself still goes through.
    EXPECT_EQ(g_UserData->NetorkPlayerID, 0u);
    EXPECT_EQ(g_UserData->AccountID, kAccount);
}

TEST_F(Login, ARegistrationReplyWithABadAccountIdStoresNothingAndWaits) {
    // One id is too short at 30 characters. The other two have the right length of 32 but end in a
    // space and in a control character, so length alone is not enough to pass.
    for (const std::string& bad : {kAccount.substr(2), std::string(31, 'a') + " ", std::string(31, 'a') + "\x01"}) {
        Heard login, game;
        LoopbackServer g(gameSession(game));
        LoopbackServer l(loginSession(login, [&](uint16_t) { return registered(bad, g.port()); }));
        loginServerAt(l);
        // Without an account the client registers, which is the only login here that brings an
        // account id back.
        g_UserData->AccountID.clear();
        if (!g_MainNetwork) m_boot->SetCloudStatus(1);
        else m_boot->Reconnect();
        // Both flags being off means that the attempt is over and the link was given up.
        ASSERT_TRUE(until([&] { return !m_boot->m_MainLoginSent && !m_boot->m_MainConnecting; }));
        EXPECT_EQ(g_UserData->AccountID, "");
        // The reply did carry a valid player id. It is dropped along with the bad account, so no
        // half of a registration is kept.
        EXPECT_EQ(g_UserData->NetorkPlayerID, 0u);
        EXPECT_FALSE(m_boot->m_GameConnecting);
        EXPECT_EQ(m_boot->m_ConnectionTimer, 0);
        // The redirect in the same reply was good too, yet nobody followed it to the game server.
        EXPECT_EQ(g.accepted(), 0);
    }
}

TEST_F(Login, ScoresGoOutInTheirLayoutAndTheRanksComeBack) {
    Heard game, login;
    // Counted on the session thread and read by the test thread.
    std::atomic<int> okReplies{0};
    LoopbackServer g(gameSession(game, [&](Peer& peer, const Frame& f) {
        if (f.id != 1001) return;
        // Two replies to one score: the save is written once.
        for (int i = 0; i < 2; ++i) peer.send(2001, Body().i32(11).i32(22).i32(33).i32(44));
        // Added only after both replies were written, so a count of 10 means that the replies to
        // the five scores are on their way.
        okReplies += 2;
    }));
    LoopbackServer l(loginSession(login, [&](uint16_t) { return loggedIn(g.port()); }));
    loginServerAt(l);
    g_UserData->AccountID = kAccount;
    g_UserData->NetorkPlayerID = kPlayer;
    m_boot->SetCloudStatus(1);
    ASSERT_TRUE(online());

    struct Case {
        int challenge;
        bool hardcore;
        // For challenge levels 0 and 1 the mode is the level plus 2 when hardcore, so level 1 with
        // hardcore gives 3. Level 2 has no ranking mode and the byte is left out.
        int mode;  // -1: no mode byte
    } cases[] = {{0, false, 0}, {0, true, 2}, {1, false, 1}, {1, true, 3}, {2, true, -1}};
    // The login (3) and the hello (1000) came first.
    ASSERT_TRUE(until([&] { return game.size() == 2; }));
    c_UserData& u = *g_UserData;
    // The values differ from each other and one is negative, so swapped fields or a lost sign
    // would show in the byte comparison below.
    u.CompletionExtraSpeed = 12;
    u.CompletionExtraDamDef = -3;
    u.FishingFly = true;
    u.Death = 4;
    u.PotionUsed = 5;
    u.NbdiamondUsed = 6;
    u.CompletedDay = 70;
    // Starts at 2, behind the login and the hello, and moves on by one frame per score.
    size_t seen = game.size();
    for (const Case& c : cases) {
        u.ChallengeLevel = c.challenge;
        u.Hardcore = c.hardcore;
        // Replies to earlier scores may have set the flag by now, so it is compared with its value
        // just before the call. Sending alone must not mark a score as sent.
        const bool sentBefore = u.ScoreSent;
        m_boot->SendScore();
        EXPECT_EQ(u.ScoreSent, sentBefore);
        ASSERT_TRUE(until([&] { return game.size() > seen; }));
        Frame f = game.at(seen++);
        ASSERT_EQ(f.id, 1001);
        // Six int fields and the total progress take 28 bytes and the four single bytes take 4,
        // which makes 32. The mode adds one more.
        ASSERT_EQ(f.body.size(), c.mode < 0 ? 32u : 33u);
        // The mode was pushed last, so it has to be popped before the progress value above the
        // other fields can be read.
        if (c.mode >= 0) {
            EXPECT_EQ(f.popBe(1), static_cast<uint64_t>(c.mode));
        }
        // No game scene: no total progress, so 0 per mille.
        EXPECT_EQ(f.popBe(4), 0u);
        // The 28 bytes that are left are compared in one go, in push order.
        EXPECT_EQ(f.body, Body().u8(1).i32(12).i32(-3).u8(1).u8(1).u8(1).i32(4).i32(5).i32(6).i32(70).b);
    }
    // The four ints of a reply are, in push order, normal, challenge, normal hardcore and
    // challenge hardcore.
    ASSERT_TRUE(until([&] { return m_boot->m_RankNormal == 11; }));
    EXPECT_EQ(m_boot->m_RankChallenge, 22);
    EXPECT_EQ(m_boot->m_RankNormalHardcore, 33);
    EXPECT_EQ(m_boot->m_RankChallengeHardcore, 44);
    EXPECT_TRUE(u.ScoreSent);
    const size_t afterFirst = saves();
    // The rest of the ten replies bring no further save.
    ASSERT_TRUE(until([&] { return okReplies == 10 && g_GameNetwork->QueuedCount() == 0; }));
    // An empty queue may still leave a last reply being worked on, so a few more rounds give a
    // wrong save the chance to happen.
    for (int i = 0; i < 5; ++i) pump();
    EXPECT_EQ(saves(), afterFirst);
}

TEST_F(Login, ASilentLoginServerIsLeftAfterTwelveUpkeepSecondsAndTriedAgainOneLater) {
    Heard login;
    // Reads without ever writing, so the connection itself is healthy and only the answer is
    // missing.
    LoopbackServer l([&](Peer& peer, int) {
        while (auto f = peer.read(5000)) login.add(*f);
    });
    loginServerAt(l);
    m_boot->SetCloudStatus(1);
    ASSERT_TRUE(until([&] { return login.size() == 1; }));
    EXPECT_TRUE(m_boot->m_MainLoginSent);
    // Sending the login sets 24 seconds. The tolerance covers the little upkeep time that passed
    // while waiting for the frame.
    EXPECT_NEAR(m_boot->m_ConnectionTimer, 24, 0.1);
    // Upkeep steps of 0.3 s (a frame's time is never a round number).
    constexpr float kStep = 0.3f;
    float waited = 0;
    // Counts upkeep time, not real time. The bound of 30 ends the loop if the client never lets
    // go.
    while (m_boot->m_MainLoginSent && waited < 30) {
        pump(kStep);
        waited += kStep;
    }
    // Dropped once below 12 of its 24 seconds...
    EXPECT_GT(waited, 12.0f);
    // Forty steps leave about 12 of the 24 seconds and the next one leaves 11.7, so the drop is
    // expected near 12.3. The bound allows one step more, plus rounding.
    EXPECT_LE(waited, 12.0f + 2 * kStep + 1e-3f);
    EXPECT_FALSE(g_MainNetwork->IsConnected());
    EXPECT_FALSE(m_boot->m_MainConnecting);
    // ...and tried again about one second later.
    float again = 0;
    while (!m_boot->m_MainConnecting && again < 30) {
        pump(kStep);
        again += kStep;
    }
    // One step of slack either way, since the wait can only be noticed at a step's end.
    EXPECT_GT(again, 1.0f - kStep);
    EXPECT_LE(again, 1.0f + kStep + 1e-3f);
    ASSERT_TRUE(until([&] { return login.size() == 2; }));
    // The second login came over a new connection, not over the old one.
    EXPECT_EQ(l.accepted(), 2);
}

TEST_F(Login, ALostGameLinkIsLoggedInAgainFromTheLoginServer) {
    Heard game, login;
    // The index tells the first connection from the one after the re-login, which must stay up.
    LoopbackServer g([&](Peer& peer, int index) {
        while (auto f = peer.read(3000)) {
            game.add(*f);
            if (f->id == 3) peer.send(103);
            // The first session drops the player once online.
            if (f->id == 1000 && index == 0) return;
        }
    });
    LoopbackServer l(loginSession(login, [&](uint16_t) { return loggedIn(g.port()); }));
    loginServerAt(l);
    g_UserData->AccountID = kAccount;
    g_UserData->NetorkPlayerID = kPlayer;
    m_boot->SetCloudStatus(1);
    ASSERT_TRUE(until([&] { return game.size() >= 2; }));
    // This form of eventually runs no step between its polls, so the loss is noticed without
    // upkeep and no upkeep time is lost before the count below begins.
    ASSERT_TRUE(eventually([] { return !g_GameNetwork->IsReady(); }));
    // Waiting: the idle check closes both and counts 24 upkeep seconds down.
    constexpr float kStep = 0.3f;
    float waited = 0;
    // Ends when a new login starts. The cap of 60 is well above the expected 24 seconds.
    while (!m_boot->m_MainConnecting && waited < 60) {
        pump(kStep);
        waited += kStep;
    }
    EXPECT_GT(waited, 24.0f);
    EXPECT_LE(waited, 24.0f + 2 * kStep + 1e-3f);
    EXPECT_EQ(m_boot->m_LoginState, 2);
    // Two sessions with the login and the hello in each make four frames.
    ASSERT_TRUE(until([&] { return g.accepted() == 2 && game.size() >= 4; }));
    // Both rounds went through the login server as a known player. The client did not go straight
    // back to the game server it already knew.
    EXPECT_EQ(login.ids(), (std::vector<uint16_t>{2, 2}));
}

TEST_F(Login, RepliesFromTheWrongPeerOrAtTheWrongTimeChangeNothing) {
    Heard game, login;
    std::atomic<bool> hostile{false};
    LoopbackServer g(gameSession(game, [&](Peer& peer, const Frame& f) {
        if (f.id != 1000) return;
        // Once online, the game server tries to re-register the player elsewhere and to have a
        // score recorded that was never sent.
        Body b;
        // A well-formed registration with a 32-character account, so it cannot be turned down for
        // its shape, only for where it came from.
        b.text(std::string(32, 'Z')).i64(666);
        const Body r = Body().u16(1).text("203.0.113.9").i64(1).text("x");
        b.b.insert(b.b.end(), r.b.begin(), r.b.end());
        peer.send(100, b);
        peer.send(101, Body().i64(666).u16(1).text("203.0.113.9").i64(1).text("x"));
        // Sent last on the same connection, so its rank appearing on the client shows that the two
        // false logins before it have arrived as well.
        peer.send(2000, Body().i32(9));
        hostile = true;
    }));
    // The login server answers twice.
    LoopbackServer l([&](Peer& peer, int) {
        auto f = peer.read();
        if (!f) return;
        login.add(*f);
        // Both replies leave in one write, so the second 101 can already be waiting when the first
        // is handled.
        const Bytes twice = [&] {
            const Body b = loggedIn(g.port());
            Bytes one = frame(101, Bytes(b.b.begin() + 2, b.b.end()));
            Bytes out = one;
            out.insert(out.end(), one.begin(), one.end());
            return out;
        }();
        // If the repeated reply were obeyed, a second game connection would follow, which the
        // accepted count would show.
        peer.write(twice);
        peer.closedByClient();
    });
    loginServerAt(l);
    g_UserData->AccountID = kAccount;
    g_UserData->NetorkPlayerID = kPlayer;
    m_boot->SetCloudStatus(1);
    ASSERT_TRUE(online());
    ASSERT_TRUE(until([&] { return hostile.load() && m_boot->m_RankChallengeHardcore == 9; }));
    // Lets saves that belong to the normal login settle before the count is taken. The next ten
    // rounds must then add none.
    for (int i = 0; i < 10; ++i) pump();
    const size_t before = saves();
    for (int i = 0; i < 10; ++i) pump();
    EXPECT_EQ(g_UserData->AccountID, kAccount);
    EXPECT_EQ(g_UserData->NetorkPlayerID, static_cast<uint64_t>(kPlayer));
    EXPECT_EQ(m_boot->m_GameServerPort, g.port());
    EXPECT_EQ(saves(), before);
    EXPECT_EQ(g.accepted(), 1);
    EXPECT_TRUE(Vantor::GameReady());
    // A rank message counts from the game server: one int sets the challenge hardcore rank only.
    EXPECT_EQ(m_boot->m_RankNormal, 0);
    EXPECT_GE(vx::Journal::get("net").count("ignored"), 2u);
}

TEST_F(Login, TheClientsAreMadeOnceAndOnlyForStatusOne) {
    m_boot->m_InternetConnected = false;
    // Status 0 makes no client, so the game is not ready and SendScore has nothing to send
    // through.
    m_boot->SetCloudStatus(0);
    EXPECT_EQ(g_MainNetwork, nullptr);
    EXPECT_FALSE(Vantor::GameReady());
    m_boot->SendScore();  // no client: nothing happens
    m_boot->SetCloudStatus(1);
    // Kept to compare addresses: a second call with status 1 has to leave the same object in
    // place.
    Network* made = g_MainNetwork;
    ASSERT_NE(made, nullptr);
    m_boot->SetCloudStatus(1);
    EXPECT_EQ(g_MainNetwork, made);
    // A retry while a client is starting changes nothing.
    m_boot->m_MainConnecting = true;
    // Neither zero nor the full 24, so a retry that cleared or restarted the timer would be seen.
    m_boot->m_ConnectionTimer = 20;
    m_boot->RetryConnect();
    EXPECT_FALSE(m_boot->m_GameConnecting);
    EXPECT_FLOAT_EQ(m_boot->m_ConnectionTimer, 20);
}

}  // namespace
