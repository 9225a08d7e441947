#include "c_ScoreServer.h"

#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

// Message ids of the protocol that the servers read or write.
enum : uint16_t {
    kRegister = 1,
    kLogin = 2,
    kLoginGame = 3,
    kLoginAccount = 4,
    kRegistered = 100,
    kLoggedIn = 101,
    kLoginFailed = 102,
    kTokenAccepted = 103,
    kTokenRefused = 104,
    kHello = 1000,
    kScore = 1001,
    kRanks = 2000,
    kScoreRecorded = 2001,
};

std::string sha256(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::random_device& entropy() {
    static std::random_device device;
    return device;
}

// 32 characters of letters and digits from the system's entropy.
std::string randomId() {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, 61);
    std::string out(32, '0');
    for (char& c : out) c = alphabet[pick(entropy())];
    return out;
}

int64_t randomTicket() {
    std::uniform_int_distribution<int64_t> pick(1, INT64_MAX);
    return pick(entropy());
}

bool isAccountId(const std::string& id) {
    if (id.size() != 32) return false;
    for (unsigned char c : id)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

int64_t systemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct c_ScoreServer::s_Statement {
    sqlite3_stmt* m_Stmt = nullptr;
    ~s_Statement() { sqlite3_finalize(m_Stmt); }
    s_Statement& Bind(int at, int64_t value) {
        sqlite3_bind_int64(m_Stmt, at, value);
        return *this;
    }
    s_Statement& Bind(int at, const std::string& value) {
        sqlite3_bind_text(m_Stmt, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool Row() { return m_Stmt && sqlite3_step(m_Stmt) == SQLITE_ROW; }
    bool Done() { return m_Stmt && sqlite3_step(m_Stmt) == SQLITE_DONE; }
    int64_t Int(int column) { return sqlite3_column_int64(m_Stmt, column); }
};

c_ScoreServer::~c_ScoreServer() { sqlite3_close(m_Db); }

int64_t c_ScoreServer::Now() const { return m_Now ? m_Now() : systemNow(); }

std::unique_ptr<c_ScoreServer::s_Statement> c_ScoreServer::Prepare(const char* sql) {
    auto s = std::make_unique<s_Statement>();
    if (sqlite3_prepare_v2(m_Db, sql, -1, &s->m_Stmt, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "server: cannot prepare a statement: %s\n", sqlite3_errmsg(m_Db));
    return s;
}

bool c_ScoreServer::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : "unknown error";
    sqlite3_free(message);
    return false;
}

bool c_ScoreServer::Open(const s_Options& options, std::string& error) {
    m_Options = options;
    if (sqlite3_open_v2(options.m_DatabasePath.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = "cannot open " + options.m_DatabasePath + ": " + (m_Db ? sqlite3_errmsg(m_Db) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(m_Db, 2000);
    // WAL with normal syncing: a crash of the server loses nothing, and a power cut at most the
    // last moments' scores, never the file; a sync on every score would bound the server by the disk.
    if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
              "CREATE TABLE IF NOT EXISTS players(id INTEGER PRIMARY KEY AUTOINCREMENT, account_hash TEXT UNIQUE NOT NULL);"
              "CREATE TABLE IF NOT EXISTS tickets(ticket INTEGER PRIMARY KEY, token_hash TEXT NOT NULL,"
              " player INTEGER NOT NULL, expires INTEGER NOT NULL);"
              "CREATE INDEX IF NOT EXISTS tickets_by_expiry ON tickets(expires);"
              "CREATE TABLE IF NOT EXISTS scores(player INTEGER NOT NULL, mode INTEGER NOT NULL, permille INTEGER NOT NULL,"
              " days INTEGER NOT NULL, PRIMARY KEY(player, mode));",
              error)) {
        error = options.m_DatabasePath + ": " + error;
        return false;
    }
    return true;
}

int64_t c_ScoreServer::PlayerCount() {
    auto s = Prepare("SELECT COUNT(*) FROM players");
    return s->Row() ? s->Int(0) : 0;
}

// A login reply: the player (and for a registration the new account id), the game server, and a
// fresh ticket with its token.
Message c_ScoreServer::Redirect(uint16_t id, int64_t player, const std::string* account) {
    const int64_t ticket = randomTicket();
    const std::string token = randomId();
    auto insert = Prepare("INSERT INTO tickets(ticket, token_hash, player, expires) VALUES(?, ?, ?, ?)");
    insert->Bind(1, ticket).Bind(2, sha256(token)).Bind(3, player).Bind(4, Now() + m_Options.m_TicketSeconds);
    if (!insert->Done()) return Message(kLoginFailed);
    auto purge = Prepare("DELETE FROM tickets WHERE expires < ?");
    purge->Bind(1, Now()).Done();
    Message reply(id);
    if (account) reply.PushString(*account);
    reply.PushLong(player);
    reply.PushShort(m_Options.m_GamePort);
    reply.PushString(m_Options.m_GameHost);
    reply.PushLong(ticket);
    reply.PushString(token);
    return reply;
}

std::vector<Message> c_ScoreServer::OnLogin(Message& message) {
    switch (message.GetId()) {
        case kRegister: {
            const std::string account = randomId();
            auto insert = Prepare("INSERT INTO players(account_hash) VALUES(?)");
            insert->Bind(1, sha256(account));
            if (!insert->Done()) return {Message(kLoginFailed)};
            return {Redirect(kRegistered, sqlite3_last_insert_rowid(m_Db), &account)};
        }
        case kLogin:
        case kLoginAccount: {
            const std::string account = message.GetString();
            const bool withPlayer = message.GetId() == kLogin;
            const int64_t player = withPlayer ? message.GetLong() : 0;
            if (!isAccountId(account)) return {Message(kLoginFailed)};
            auto find = Prepare("SELECT id FROM players WHERE account_hash = ?");
            find->Bind(1, sha256(account));
            if (!find->Row()) return {Message(kLoginFailed)};
            const int64_t id = find->Int(0);
            // A known account with another player's id is refused.
            if (withPlayer && player != id) return {Message(kLoginFailed)};
            return {Redirect(kLoggedIn, id, nullptr)};
        }
        default: return {};
    }
}

std::vector<int32_t> c_ScoreServer::Ranks(int64_t player) {
    // Modes in the order the client pushes them: normal, challenge, normal hardcore, challenge hardcore.
    std::vector<int32_t> ranks;
    for (int mode : {0, 1, 2, 3}) {
        auto rank = Prepare(
            "SELECT 1 + (SELECT COUNT(*) FROM scores o WHERE o.mode = s.mode AND"
            " (o.permille > s.permille OR (o.permille = s.permille AND o.days < s.days)))"
            " FROM scores s WHERE s.player = ? AND s.mode = ?");
        rank->Bind(1, player).Bind(2, mode);
        ranks.push_back(rank->Row() ? static_cast<int32_t>(rank->Int(0)) : 0);
    }
    return ranks;
}

std::vector<Message> c_ScoreServer::OnGame(s_GameSession& session, Message& message) {
    const uint16_t id = message.GetId();
    if (id == kLoginGame) {
        const std::string account = message.GetString();
        const int64_t player = message.GetLong();
        const std::string token = message.GetString();
        const int64_t ticket = message.GetLong();
        // The ticket is spent whether or not the rest matches: a guessed token gets one try.
        auto take = Prepare("DELETE FROM tickets WHERE ticket = ? RETURNING token_hash, player, expires");
        take->Bind(1, ticket);
        bool good = false;
        if (take->Row()) {
            const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(take->m_Stmt, 0));
            good = hash == sha256(token) && take->Int(1) == player && take->Int(2) >= Now();
        }
        take.reset();
        if (good) {
            auto owner = Prepare("SELECT 1 FROM players WHERE id = ? AND account_hash = ?");
            owner->Bind(1, player).Bind(2, sha256(account));
            good = owner->Row();
        }
        if (!good) return {Message(kTokenRefused)};
        session.m_Player = player;
        return {Message(kTokenAccepted)};
    }
    if (session.m_Player == 0) return {};
    auto ranks = [&](uint16_t replyId) {
        Message reply(replyId);
        for (int32_t r : Ranks(session.m_Player)) reply.PushInt(r);
        return reply;
    };
    if (id == kHello) return {ranks(kRanks)};
    if (id != kScore) return {};
    // The score, taken from the end: the mode byte is there only for the four ranked modes.
    const size_t size = message.GetBody().size();
    if (size != 32 && size != 33) return {};
    const int mode = size == 33 ? message.GetByte() : -1;
    const int32_t permille = message.GetInt();
    const int32_t days = message.GetInt();
    // A game outside the ranked modes is taken and not ranked; values no game can reach are not
    // taken (the ranks come back without the word that it was recorded).
    if (mode > 3 || permille < 0 || permille > 1000 || days < 0) return {ranks(kRanks)};
    if (mode >= 0) {
        // The best of the player's games in that mode counts: more progress, then fewer days.
        auto keep = Prepare(
            "INSERT INTO scores(player, mode, permille, days) VALUES(?, ?, ?, ?)"
            " ON CONFLICT(player, mode) DO UPDATE SET permille = excluded.permille, days = excluded.days"
            " WHERE excluded.permille > scores.permille OR"
            " (excluded.permille = scores.permille AND excluded.days < scores.days)");
        keep->Bind(1, session.m_Player).Bind(2, mode).Bind(3, permille).Bind(4, days).Done();
    }
    return {ranks(kScoreRecorded)};
}
