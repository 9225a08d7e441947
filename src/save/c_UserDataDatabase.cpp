// The save database: one SQLite file "save.db" in the writable folder, one table, row 1. A save
// is one transaction (write-ahead journal, full synchronous writes) and the journal is folded
// back into the file after it, so the file alone holds the last save between saves.
//
// A save that exists but cannot be read is never deleted or written over. A damaged one is moved
// aside (with its journal files) under a dated name and the game starts anew; one that may be whole
// but cannot be read at the moment is tried again and, failing that, left where it is while the run
// saves nothing. The player is told either way.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <climits>
#include <ctime>
#include <thread>

#include "base/Log.h"
#include "core/c_DataFile.h"
#include "platform/FileUtils.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

namespace {

constexpr const char* kTableCheck = "SELECT name FROM sqlite_master WHERE type='table' AND name='UserData';";
constexpr const char* kCreate =
    "CREATE TABLE 'UserData' ('id' INTEGER NOT NULL,'data' BLOB NULL,'bigdata' BLOB NULL, 'date' DATETIME "
    "NULL, PRIMARY KEY('id'));";
constexpr const char* kReplace = "REPLACE into UserData (id,data,bigdata,date) values(1,?,?,DateTime('now'));";
// The page size of new save files. The row is one 460 KB block rewritten whole at every save, and
// SQLite writes it page by page, twice (into the journal, then back into the file), each page with
// its own header and zeroing of the page it frees: large pages make that a few large writes. Only a
// database without any page yet takes it; a file made with other pages keeps them and loads as ever.
constexpr const char* kPageSize = "PRAGMA page_size=65536";

std::string savePath() { return vx::FileUtils::instance().getWritablePath() + "save.db"; }

bool fileExists(const std::string& path, off_t* size = nullptr) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (size) *size = st.st_size;
    return true;
}

// Reading a save that may be whole: tries, and the pause between them. A lock held by another
// process has already been waited for by the busy timeout of each try.
constexpr int kReadTries = 3;
constexpr auto kReadPause = std::chrono::milliseconds(300);
constexpr int kReadBusyMs = 1000;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Whether a save can be written at `path`: its folder (which must take the journal files) and the
// file itself when there is one.
bool writable(const std::string& path) {
    if (::access(folderOf(path).c_str(), W_OK) != 0) return false;
    return ::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0;
}

// The file as a read-only, immutable database: no lock, no journal file made, nothing written.
// Only sound while no write-ahead journal holds part of the save.
std::string immutableUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c && std::strchr("/._-~", c))) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// The codes that say the file holds no database of ours, as opposed to a failure of the moment
// (permissions, a full disk, a lock) that leaves the file as it was.
bool notADatabase(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// The codes of a file that could not be read at the moment (a lock, the disk, memory, permissions)
// and may hold a whole save. Any other failure means the file was read and is not a save of ours.
bool forTheMoment(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_PROTOCOL:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

// One connection, closed with the journal folded back in whatever happened.
class Connection {
public:
    // `busyMs`: how long a statement waits for a lock another connection holds.
    Connection(const std::string& path, int flags, int busyMs = 2000) {
        m_open = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
        if (m_open == SQLITE_OK) {
            sqlite3_extended_result_codes(m_db, 1);
            sqlite3_busy_timeout(m_db, busyMs);
        }
    }
    ~Connection() {
        if (m_db) {
            if (m_checkpoint) sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
            sqlite3_close_v2(m_db);
        }
    }
    // A file that is not our save is closed as it was found.
    void leaveUntouched(bool untouched = true) { m_checkpoint = !untouched; }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int openCode() const { return m_open; }
    sqlite3* db() const { return m_db; }
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    int errcode() const { return sqlite3_extended_errcode(m_db); }

private:
    sqlite3* m_db = nullptr;
    int m_open = SQLITE_OK;
    bool m_checkpoint = true;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_prepare = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { finalize(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_prepare == SQLITE_OK && m_stmt; }
    int prepareCode() const { return m_prepare; }
    sqlite3_stmt* get() const { return m_stmt; }
    int step() { return sqlite3_step(m_stmt); }
    int finalize() {
        int rc = m_stmt ? sqlite3_finalize(m_stmt) : m_prepare;
        m_stmt = nullptr;
        return rc;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_prepare = SQLITE_OK;
};

enum class Stage { Done, Open, NotOurs, Write };
struct Outcome {
    Stage stage = Stage::Done;
    int code = SQLITE_OK;
};

// Moves save.db and its journal files aside as "save-<tag>-<date>.db" (and "-wal", "-shm"), so the
// kept copy still opens with its journal. False when the file could not be moved.
bool moveAside(const std::string& path, const char* tag, std::string* movedTo) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string target;
    for (int n = 0; n < 100; ++n) {
        target = dir + "save-" + tag + "-" + stamp;
        if (n) target.append(1, '-').append(std::to_string(n));
        target += ".db";
        if (!fileExists(target)) break;
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fileExists(path + suffix)) std::rename((path + suffix).c_str(), (target + suffix).c_str());
    }
    if (movedTo) *movedTo = target;
    return true;
}

bool safeMapName(const std::string& name) {
    if (name.size() < 2 || name.size() > static_cast<size_t>(c_UserData::kMapNameMax)) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

bool mapFileExists(const std::string& name) {
    if (!safeMapName(name)) return false;
    const vx::FileUtils& files = vx::FileUtils::instance();
    const std::string base = "tolm_scenes/tolm_maps/" + name + ".data";
    return files.isFileExist(base) || files.isFileExist(base + "c");
}

// Writes the state as row 1 in one transaction on an open connection.
Outcome writeRow(const c_UserData& user, const std::string& path) {
    Connection c(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (c.openCode() != SQLITE_OK) return {Stage::Open, c.openCode()};
    c.exec(kPageSize);  // before the journal mode, which writes the first page
    c.exec("PRAGMA journal_mode=WAL");
    c.exec("PRAGMA synchronous=FULL");

    auto fail = [&](int code) {
        c.exec("ROLLBACK");
        return Outcome{notADatabase(code) ? Stage::NotOurs : Stage::Write, code};
    };
    if (int rc = c.exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) return fail(c.errcode());

    bool haveTable = false;
    {
        Statement check(c.db(), kTableCheck);
        if (!check.ok()) return fail(c.errcode());
        int rc = check.step();
        if (rc == SQLITE_ROW)
            haveTable = true;
        else if (rc != SQLITE_DONE)
            return fail(c.errcode());
    }
    if (!haveTable && c.exec(kCreate) != SQLITE_OK) return fail(c.errcode());

    Statement replace(c.db(), kReplace);
    if (!replace.ok()) {
        int code = replace.finalize();
        return fail(code == SQLITE_OK ? c.errcode() : code);
    }
    int length = 0;
    char* xml = user.GenerateXML(length);
    const int32_t seed = std::rand() % 32000;
    std::vector<uint8_t> blob(static_cast<size_t>(length) + 4);
    std::memcpy(blob.data(), xml, static_cast<size_t>(length));
    delete[] xml;
    for (int i = 0; i < 4; ++i) blob[static_cast<size_t>(length) + i] = static_cast<uint8_t>(seed >> (8 * i));
    c_DataFile::Scramble(blob.data(), static_cast<size_t>(length), seed);

    sqlite3_bind_blob(replace.get(), 1, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    sqlite3_bind_blob(replace.get(), 2, &user.m_BigData, static_cast<int>(sizeof user.m_BigData), SQLITE_STATIC);
    int rc = replace.step();
    int code = replace.finalize();
    if (rc != SQLITE_DONE) return fail(code == SQLITE_OK ? rc : code);
    if (c.exec("COMMIT") != SQLITE_OK) return fail(c.errcode());
    return {};
}

// What reading the save found.
struct ReadResult {
    bool loaded = false;
    bool empty = false;      // a database without anything in it: there is no save
    bool transient = false;  // the file may be fine; it could not be read now
    std::string problem;     // empty when loaded
};

enum class Access { ReadWrite, ReadOnly, Immutable };

ReadResult readRow(c_UserData& user, const std::string& path, Access access) {
    ReadResult r;
    auto bad = [&](std::string why, bool transient = false) {
        r.problem = std::move(why);
        r.transient = transient;
        return r;
    };
    Connection c(access == Access::Immutable ? immutableUri(path) : path,
                 access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                 kReadBusyMs);
    if (c.openCode() != SQLITE_OK) return bad("open failed " + std::to_string(c.openCode()), forTheMoment(c.openCode()));
    // Nothing is written before the file has shown itself to be our save: a file that is not is
    // kept exactly as it was found.
    c.leaveUntouched();
    auto sqlProblem = [&](const char* what) {
        int code = c.errcode();
        return bad(std::string(what) + " " + std::to_string(code), forTheMoment(code));
    };
    {
        Statement check(c.db(), kTableCheck);
        if (!check.ok()) return sqlProblem("table check failed");
        int rc = check.step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sqlProblem("table check failed");
        if (rc == SQLITE_DONE) {
            // A database with no table at all was made by a first save that never finished: no save.
            Statement any(c.db(), "SELECT count(*) FROM sqlite_master;");
            if (any.ok() && any.step() == SQLITE_ROW && sqlite3_column_int(any.get(), 0) == 0) {
                r.empty = true;
                return r;
            }
            return bad("no save table");
        }
    }
    {
        Statement data(c.db(), "SELECT data FROM UserData;");
        if (!data.ok()) return sqlProblem("data query failed");
        int rc = data.step();
        if (rc == SQLITE_DONE) return bad("no save row");
        if (rc != SQLITE_ROW) return sqlProblem("data query failed");
        const int n = sqlite3_column_bytes(data.get(), 0);
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(data.get(), 0));
        if (n < 5 || !bytes) return bad("data blob of " + std::to_string(n) + " bytes");
        std::vector<uint8_t> text(bytes, bytes + n);
        c_DataFile::Unscramble(text.data(), text.size());
        if (!user.ParseXML(reinterpret_cast<const char*>(text.data()), n - 4)) return bad("data is not a save");
    }
    {
        Statement big(c.db(), "SELECT bigdata FROM UserData;");
        if (!big.ok()) return sqlProblem("bigdata query failed");
        int rc = big.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? bad("no save row") : sqlProblem("bigdata query failed");
        const int n = sqlite3_column_bytes(big.get(), 0);
        const void* bytes = sqlite3_column_blob(big.get(), 0);
        if (n != static_cast<int>(sizeof(BigData)) || !bytes)
            return bad("bigdata blob of " + std::to_string(n) + " bytes");
        std::memcpy(&user.m_BigData, bytes, sizeof(BigData));
    }
    if (access == Access::ReadWrite) {
        c.exec("PRAGMA journal_mode=WAL");
        c.exec("PRAGMA synchronous=FULL");
        c.leaveUntouched(false);
    }
    r.loaded = true;
    return r;
}

}  // namespace

void c_UserData::Warn(const char* popup, const std::string& fill) {
    bool waiting = false;
    for (s_Warning& w : m_PendingWarnings) {
        if (w.popup == popup) {
            w.fill = fill;
            waiting = true;
        }
    }
    if (!waiting) m_PendingWarnings.push_back({popup, fill});
    if (!m_StartingUp) ShowPendingWarning();
}

void c_UserData::ShowPendingWarning() {
    m_StartingUp = false;
    c_SaveLinks& links = c_SaveLinks::current();
    if (!links.HasSceneManager()) {
        m_PendingWarnings.clear();
        return;
    }
    if (m_PendingWarnings.empty()) return;
    // The manager opens one screen and one more over it per request: the earlier warning on top,
    // read first.
    const size_t shown = std::min<size_t>(m_PendingWarnings.size(), 2);
    for (size_t i = 0; i < shown; ++i)
        links.SetPopupFill(m_PendingWarnings[i].popup.c_str(), m_PendingWarnings[i].fill);
    if (shown == 2)
        links.PushWarnings(m_PendingWarnings[1].popup.c_str(), m_PendingWarnings[0].popup.c_str());
    else
        links.PushWarnings(m_PendingWarnings[0].popup.c_str(), nullptr);
    m_PendingWarnings.erase(m_PendingWarnings.begin(), m_PendingWarnings.begin() + static_cast<long>(shown));
}

void c_UserData::SaveUserData() {
    if (m_SaveHolds > 0) {
        m_SaveHeldBack = true;
        return;
    }
    c_SaveLinks& links = c_SaveLinks::current();
    vx::Journal& journal = vx::Journal::get("save");
    const std::string path = savePath();
    if (m_SaveBlocked) {
        journal.add("skipped: the save that could not be read stays as it is");
        return;
    }
    if (const std::string why = WhyInvalid(*this); !why.empty()) {
        journal.add("refused: the state fails the validity check");
        // Said once a run: a state that fails stays failing until something mends it, and every
        // change of state tries to save.
        if (!m_RefusalReported) {
            m_RefusalReported = true;
            vx::logAt(vx::LogLevel::Warning, "save: not saved, the state fails the check: %s", why.c_str());
            SendStat("SaveRefused", why.c_str());
        }
        Warn("popupwarningnotsaved", path);
        return;
    }
    auto failed = [&](const char* stat, int code) {
        if (!m_SaveFailureReported) {
            m_SaveFailureReported = true;
            SendStat(stat, code);
        }
        journal.addf("failed: %s %d", stat, code);
        vx::logAt(vx::LogLevel::Warning, "save: could not write %s (%s %d)", path.c_str(), stat, code);
        Warn(writable(path) ? "popupwarningunabletosave" : "popupwarningsavereadonly", path);
    };

    // The save that could not be read at start-up stays in place until it can be moved aside.
    if (m_UnreadSaveInPlace) {
        if (fileExists(path) && !moveAside(path, "unread", nullptr)) {
            failed("UUnableToOpenDB", errno);
            return;
        }
        m_UnreadSaveInPlace = false;
    }

    Outcome out = writeRow(*this, path);
    if (out.stage == Stage::NotOurs) {
        std::string movedTo;
        if (moveAside(path, "bad", &movedTo)) {
            SendStat("SaveFileNotADatabase", out.code);
            vx::logAt(vx::LogLevel::Warning, "save: %s was no save database, kept as %s", path.c_str(),
                      movedTo.c_str());
            out = writeRow(*this, path);
        }
    }
    if (out.stage == Stage::Open) return failed("UUnableToOpenDB", out.code);
    if (out.stage != Stage::Done) return failed("CouldNotSaveAfterMultipleRetry", out.code);
    journal.add("saved");

    if (links.HasGame()) {
        const int progress = GetProgress();
        if (progress > links.LastCloudProgress() && links.CloudSaveAllowed() && m_CloudUploads.empty()) SaveToCloud();
    }
}

void c_UserData::ForgetLoadedState() {
    MiniMapPins.clear();
    AccountID.clear();
    Init();
}

void c_UserData::LoadUserData() {
    m_StartingUp = true;
    vx::Journal& journal = vx::Journal::get("save");
    const std::string path = savePath();
    off_t size = 0;
    const bool exists = fileExists(path, &size);
    off_t walSize = 0;
    const bool wal = fileExists(path + "-wal", &walSize) && walSize > 0;
    // Only where there truly is no save does the first save write the new-game state.
    if (!exists || (size == 0 && !wal)) {
        journal.add("no save: first start");
        SaveUserData();
        return;
    }
    // A folder that cannot be written takes no journal files: the save is read as it lies, unless
    // a journal beside it holds part of it.
    bool readOnly = false;
    auto read = [&] {
        readOnly = !writable(path);
        return readRow(*this, path, !readOnly ? Access::ReadWrite : wal ? Access::ReadOnly : Access::Immutable);
    };
    ReadResult r = read();
    for (int tries = 1; !r.loaded && !r.empty && r.transient && tries < kReadTries; ++tries) {
        ForgetLoadedState();
        std::this_thread::sleep_for(kReadPause);
        r = read();
    }
    if (r.empty) {
        journal.add("no save: empty database");
        SaveUserData();
        return;
    }
    if (!r.loaded) {
        ForgetLoadedState();
        SendStat("SaveUnreadable", r.problem.c_str());
        journal.addf("unreadable: %s", r.problem.c_str());
        if (r.transient) {
            // It may be whole: nothing this run holds was loaded from it, so nothing replaces it.
            m_SaveBlocked = true;
            vx::logAt(vx::LogLevel::Warning, "save: %s could not be read (%s); left in place, this run saves nothing",
                      path.c_str(), r.problem.c_str());
            Warn("popupwarningsaveunreadable", path);
            return;
        }
        std::string movedTo;
        const bool moved = moveAside(path, "unread", &movedTo);
        m_UnreadSaveInPlace = !moved;
        vx::logAt(vx::LogLevel::Warning, "save: %s could not be read (%s); %s", path.c_str(), r.problem.c_str(),
                  moved ? ("kept as " + movedTo).c_str() : "left in place");
        Warn("popupwarningdatacorrupted", moved ? movedTo : path);
        return;
    }
    journal.add(readOnly ? "loaded read-only" : "loaded");
    ApplyLoadRepairs();
    RepairLoadedState(true);
    if (readOnly) {
        vx::logAt(vx::LogLevel::Warning, "save: %s cannot be written; loaded, and nothing will be saved", path.c_str());
        Warn("popupwarningsavereadonly", path);
    }
}

void c_UserData::ApplyLoadRepairs() {
    BigData& b = m_BigData;
    if (!IntroCompleted) {
        PlayerPosX = 32;
        PlayerPosY = 33;
        CurrentMap = "mainmap";
    }
    struct Place {
        const char* map;
        const char* becomes;
        int x, y;
    };
    static const Place kPlaces[] = {
        {"mini_arrow", nullptr, 20, 26}, {"mini_chest", nullptr, 18, 21},   {"mini_shovel", nullptr, 16, 26},
        {"4_volcano4", nullptr, 18, 24}, {"finale", "mainmap", 100, 102}, {"empty2", "mainmap", 100, 102},
    };
    for (const Place& p : kPlaces) {
        if (CurrentMap == p.map) {
            if (p.becomes) CurrentMap = p.becomes;
            PlayerPosX = p.x;
            PlayerPosY = p.y;
            break;
        }
    }
    b.m_SpawnMonsters[4990].m_PosX = 25;
    b.m_SpawnMonsters[4990].m_PosY = 34;
    b.m_SpawnMonsters[4991].m_PosX = 23;
    b.m_SpawnMonsters[4991].m_PosY = 33;

    auto allSet = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            if (!b.m_Conditions[id]) return false;
        return true;
    };
    if (b.m_NbCreated[600] == 6 && b.m_NbInventory[600] == 0 && !allSet({2, 4, 71, 600, 601, 602})) {
        b.m_NbInventory[600] = 1;
        SendStat("GaveSickle", 0);
    }
    if (b.m_NbCreated[750] == 11 && b.m_NbInventory[750] == 0 &&
        !allSet({75, 77, 79, 81, 85, 87, 688, 690, 692, 694, 696})) {
        b.m_NbInventory[750] = 1;
        SendStat("GaveCopperLever", 0);
    }
    if (b.m_Conditions[376]) {
        for (int id = 930; id <= 939; ++id) {
            s_SpawnState& s = b.m_SpawnObjects[id];
            if (!s.m_Placed) continue;
            if (static_cast<uint16_t>(b.m_NbGathered[738]) > 9) {
                SendStat("FlowerNotspawned", id);
                b.m_NbGathered[738] = 9;
            }
            s.m_Placed = 0;
            s.m_Timer = 1;
        }
    }
    for (int id = 0; id < BigData::kObjects; ++id) {
        if (b.m_NbInventory[id] <= -2) {
            SendStat("ObjectAmountNegatif", id);
            SendStat("ObjectAmountNegatif", b.m_NbInventory[id]);
            b.m_NbInventory[id] = 0;
        }
    }
}

int c_UserData::RepairLoadedState(bool repair) {
    int found = 0;
    auto report = [&](const char* field) {
        ++found;
        if (repair) SendStat("RepairedSave", field);
    };
    auto range = [&](int& v, int low, int high, int fix, const char* field) {
        if (v >= low && v <= high) return;
        report(field);
        if (repair) v = fix;
    };
    auto clampRange = [&](int& v, int low, int high, const char* field) {
        range(v, low, high, v < low ? low : high, field);
    };

    if (!safeMapName(CurrentOutsideMap)) {
        report("CurrentOutsideMap");
        if (repair) CurrentOutsideMap = "mainmap";
    }
    clampRange(OutsideMapPosX, 0, 179, "OutsideMapPosX");
    clampRange(OutsideMapPosY, 0, 179, "OutsideMapPosY");
    clampRange(PlayerPosX, 0, 179, "PlayerPosX");
    clampRange(PlayerPosY, 0, 179, "PlayerPosY");
    clampRange(RespawnPositionX, 0, 179, "RespawnPositionX");
    clampRange(RespawnPositionY, 0, 179, "RespawnPositionY");
    if (!mapFileExists(CurrentMap)) {
        report("CurrentMap");
        if (repair) {
            // Back out on the outside map, at the tile one comes out on.
            CurrentMap = "mainmap";
            PlayerPosX = OutsideMapPosX;
            PlayerPosY = OutsideMapPosY;
        }
    }
    if (!mapFileExists(RespawnMap)) {
        report("RespawnMap");
        if (repair) {
            RespawnMap = "0_house1";
            RespawnPositionX = 10;
            RespawnPositionY = 11;
        }
    }
    range(OutsideMapSizeX, 1, 180, 180, "OutsideMapSizeX");
    range(OutsideMapSizeY, 1, 180, 180, "OutsideMapSizeY");
    range(OutsideMapID, 0, 500, 0, "OutsideMapID");
    clampRange(Time, 0, 100000, "Time");
    clampRange(MaxHP, 0, 1500, "MaxHP");
    range(Sexe, 0, 3, 0, "Sexe");
    range(Body, 0, 4, 0, "Body");
    range(Pants, 0, 0, 0, "Pants");
    range(PantsColor, 0, 5, 1, "PantsColor");
    range(Shirt, 0, 0, 0, "Shirt");
    range(ShirtColor, 0, 4, 3, "ShirtColor");
    range(Hair, 0, 7, 4, "Hair");
    range(HairColor, 0, 8, 6, "HairColor");
    clampRange(FirstLaunch, 0, 8, "FirstLaunch");
    if (Language < -1) {
        report("Language");
        if (repair) Language = -1;
    }
    range(ChallengeLevel, 0, 1, 0, "ChallengeLevel");
    range(ZoomLevel, 0, 1, 0, "ZoomLevel");
    clampRange(ExtraDamage, 0, 1000, "ExtraDamage");
    clampRange(ExtraDefense, 0, 1000, "ExtraDefense");
    clampRange(Level, 1, kMaxLevel, "Level");
    range(Exp, 0, INT32_MAX, 0, "Exp");
    range(MaxMP, 0, INT32_MAX, 0, "MaxMP");
    clampRange(MP, 0, MaxMP < 0 ? 0 : MaxMP, "MP");
    range(CurrentItem, -10, BigData::kObjects - 1, -1, "CurrentItem");
    range(CurrentArrow, -1, BigData::kObjects - 1, -1, "CurrentArrow");
    range(CurrentSpell, -1, BigData::kSpells - 1, -1, "CurrentSpell");
    range(FoodItem, -1, BigData::kObjects - 1, -1, "FoodItem");

    if (Equipment) {
        for (int slot = 0; slot < Equipment->Size(); ++slot) {
            int& id = Equipment->m_Items[static_cast<size_t>(slot)];
            int& amount = Equipment->m_Amounts[static_cast<size_t>(slot)];
            if (id < -1 || id >= BigData::kObjects || (id >= 0 && amount < 0)) {
                report("Equipment");
                if (repair) {
                    id = -1;
                    amount = 0;
                }
            }
        }
    }
    for (s_SeedState& seed : m_BigData.m_SeedSlots) {
        if (seed.m_Remaining <= 100 && (seed.m_Plant < 0 || seed.m_Plant >= BigData::kObjects)) {
            report("SeedSlot");
            if (repair) {
                seed.m_Total = 0;
                seed.m_Remaining = 255;
                seed.m_Plant = -1;
                seed.m_NbSteps = 0;
            }
        }
    }
    return found;
}

bool c_UserData::ValidUserData(const c_UserData* data) const { return data && WhyInvalid(*data).empty(); }

std::string c_UserData::WhyInvalid(const c_UserData& d) {
    for (const auto& [field, name] : {std::pair{"CurrentMap", &d.CurrentMap}, std::pair{"RespawnMap", &d.RespawnMap}})
        if (!mapFileExists(*name))
            return std::string(field) + " \"" + name->substr(0, 64) + "\" names no map file (tolm_scenes/tolm_maps/" +
                   (safeMapName(*name) ? *name : std::string("...")) + ".data)";
    const struct {
        const char* field;
        int value, low, high;
    } ranges[] = {
        {"Time", d.Time, 0, 100000},
        {"RespawnPositionX", d.RespawnPositionX, 0, 179},
        {"RespawnPositionY", d.RespawnPositionY, 0, 179},
        {"PlayerPosX", d.PlayerPosX, 0, 179},
        {"PlayerPosY", d.PlayerPosY, 0, 179},
        {"OutsideMapPosX", d.OutsideMapPosX, 0, 179},
        {"OutsideMapPosY", d.OutsideMapPosY, 0, 179},
        {"OutsideMapSizeX", d.OutsideMapSizeX, 0, 180},
        {"OutsideMapSizeY", d.OutsideMapSizeY, 0, 180},
        {"OutsideMapID", d.OutsideMapID, 0, 500},
        {"MaxHP", d.MaxHP, 0, 1500},
        {"Sexe", d.Sexe, 0, 3},
        {"Body", d.Body, 0, 4},
        {"PantsColor", d.PantsColor, 0, 5},
        {"ShirtColor", d.ShirtColor, 0, 4},
        {"Hair", d.Hair, 0, 7},
        {"HairColor", d.HairColor, 0, 8},
        {"Pants", d.Pants, 0, 0},
        {"Shirt", d.Shirt, 0, 0},
        {"FirstLaunch", d.FirstLaunch, 0, 8},
        {"Language", d.Language, -1, INT_MAX},
        {"ChallengeLevel", d.ChallengeLevel, 0, 1},
        {"ZoomLevel", d.ZoomLevel, 0, 1},
        {"ExtraDamage", d.ExtraDamage, 0, 1000},
        {"ExtraDefense", d.ExtraDefense, 0, 1000},
    };
    for (const auto& r : ranges)
        if (r.value < r.low || r.value > r.high)
            return std::string(r.field) + " " + std::to_string(r.value) + " is outside " + std::to_string(r.low) + ".." +
                   (r.high == INT_MAX ? std::string("") : std::to_string(r.high));
    return {};
}
