// The save database: the first start, the row layout, the validity check, the load repairs, and a
// table of damaged files and failing disks. A save that cannot be read is never lost.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "SaveFixture.h"
#include "save/c_CloudPayload.h"
#include "core/c_DataFile.h"

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string xmlOf(const c_UserData& u) {
    int n = 0;
    std::unique_ptr<char[]> text(u.GenerateXML(n));
    return std::string(text.get(), static_cast<size_t>(n));
}

// Builds the data blob as it is stored: the scrambled text, then the seed in four bytes with the
// lowest first. Seed 321, for example, ends the blob with 65, 1, 0, 0. Scramble gets the length of
// the text alone, so the seed stays readable.
std::vector<uint8_t> scrambled(const std::string& xml, int32_t seed) {
    std::vector<uint8_t> blob(xml.begin(), xml.end());
    for (int i = 0; i < 4; ++i) blob.push_back(static_cast<uint8_t>(seed >> (8 * i)));
    c_DataFile::Scramble(blob.data(), xml.size(), seed);
    return blob;
}

// A database with the save table (or another) and one row of the given blobs; a null blob is NULL.
void writeRow(const std::string& path, const std::vector<uint8_t>* data, const std::vector<uint8_t>* big,
              const char* table = "UserData") {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string create = std::string("CREATE TABLE '") + table +
                         "' ('id' INTEGER NOT NULL,'data' BLOB NULL,'bigdata' BLOB NULL, 'date' DATETIME NULL, "
                         "PRIMARY KEY('id'));";
    // The statement has no IF NOT EXISTS, so the path must not already hold this table. Callers
    // remove the old file first when there is one.
    ASSERT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    std::string insert = std::string("INSERT INTO ") + table + " (id,data,bigdata) values(1,?,?);";
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), SQLITE_OK);
    // A parameter left unbound is stored as NULL, which is how a null pointer becomes a NULL blob.
    if (data) sqlite3_bind_blob(st, 1, data->data(), static_cast<int>(data->size()), SQLITE_TRANSIENT);
    if (big) sqlite3_bind_blob(st, 2, big->data(), static_cast<int>(big->size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A count of 0 stands for a file that could not be read as well as for a table without rows.
struct Row {
    int count = 0;
    std::vector<uint8_t> data, big;
    std::string date;
};

Row readRow(const std::string& path) {
    Row r;
    sqlite3* db = nullptr;
    // Opened read-only, so looking at a missing save does not create one.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return r;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id,data,bigdata,date FROM UserData;", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++r.count;
            EXPECT_EQ(sqlite3_column_int(st, 0), 1);
            // SQLite owns the blob's memory and may reuse it at the next step, so the bytes are
            // copied out. A NULL blob has length 0 and gives an empty vector.
            auto blob = [&](int col) {
                auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, col));
                return std::vector<uint8_t>(p, p + sqlite3_column_bytes(st, col));
            };
            r.data = blob(1);
            r.big = blob(2);
            if (auto* d = sqlite3_column_text(st, 3)) r.date = reinterpret_cast<const char*>(d);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// Runs `body` in a child process and returns its exit status (a signal gives 128 + its number).
int inChild(const std::function<int()>& body) {
    // Output still in the buffers would be copied into the child and could be printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    // The child leaves through _exit, so it runs neither the rest of the tests nor their clean-up.
    // Failed expectations inside it do not reach the parent: the body must put its findings in the
    // returned number, which has to fit in eight bits.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Adds what the tests need to damage, block and reload a save file. The calls that give up root,
// or set limits that cannot be raised again, belong in a child process, since they would stay in
// force for the tests that follow.
class SaveDatabaseTest : public SaveTest {
protected:
    // Saved files moved aside ("save-<tag>-<date>.db").
    std::vector<std::string> kept() const {
        // The folder is listed in no fixed order, so the tests check that there is exactly one
        // file before they use the first.
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir())) {
            std::string name = e.path().filename().string();
            if (name.rfind("save-", 0) == 0 && name.size() > 3 && name.substr(name.size() - 3) == ".db")
                out.push_back(e.path().string());
        }
        return out;
    }
    // A real save of a recognisable state; returns the file's bytes.
    std::vector<uint8_t> goodSave() {
        // A new game has 0 coins, so 777 tells the saved state from a fresh one. The intro is
        // marked as completed because a load would otherwise move the player back to the road. The
        // save journal must be empty when this is called, as exactly one save is expected.
        user->Coin = 777;
        user->IntroCompleted = true;
        user->SaveUserData();
        EXPECT_EQ(saves(), 1u);
        return readFile(dbPath());
    }
    // Hands the folder and what it holds to the nobody user, whom a child may become to meet the
    // permissions that root ignores.
    void handToNobody() {
        // An ordinary user is already bound by the permissions, so nothing needs to change hands.
        if (geteuid() != 0) return;
        for (const auto& e : std::filesystem::directory_iterator(dir())) chown(e.path().c_str(), 65534, 65534);
        // The folder is handed over as well as its files, since SQLite creates its journal files
        // beside the database.
        chown(dir().c_str(), 65534, 65534);
    }
    // The group is changed first: after the user has changed, the process no longer has the right
    // to change its group. There is no way back, so call this in a child only.
    static bool becomeNobody() { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }
    // Another process takes the save's database for itself, until the returned call lets it go.
    static std::function<void()> holdLock(const std::string& path) {
        // Two pipes keep the processes in step: through the first the child says whether it has
        // the lock, and on the second it waits until the parent lets go.
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return [] {};
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The child must close its own copy of the writing end, or its read below would not
            // see the end of the pipe when the parent closes the other copy.
            close(release[1]);
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // In WAL mode an exclusive transaction by itself still lets other processes read. The
            // exclusive locking mode is what shuts them out, and the query makes the connection
            // really touch the database.
            const int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM UserData;",
                                        nullptr, nullptr, nullptr);
            char c = rc == SQLITE_OK ? 'y' : 'n';
            if (write(ready[1], &c, 1) != 1) _exit(1);
            // Blocks until the parent closes its end. That is the signal to release the database,
            // so no byte has to be sent.
            if (read(release[0], &c, 1) < 0) _exit(1);
            sqlite3_close(db);
            _exit(0);
        }
        char c = 0;
        // Waits for the child's answer, so the lock is in place before the caller goes on.
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y') << "the lock could not be taken";
        close(ready[0]);
        close(ready[1]);
        close(release[0]);
        // The process id and the pipe end are captured by value because the arrays are gone by
        // then. Call it once: it closes the pipe, which frees the child, and waits for the child
        // to end, after which the lock is gone.
        return [pid, fd = release[1]] {
            close(fd);
            waitpid(pid, nullptr, 0);
        };
    }
    // A save of `u` written as row 1 of a new file, then loaded as at start-up.
    std::unique_ptr<c_UserData> loadWritten(const c_UserData& u) {
        // The row is written straight into a new file instead of through SaveUserData, so the file
        // can hold states that the validity check would refuse to save. The statistics are cleared
        // so that what is counted afterwards comes from this load.
        std::filesystem::remove(dbPath());
        vx::Journal::get("stats").clear();
        std::vector<uint8_t> data = scrambled(xmlOf(u), 77), big(sizeof(BigData));
        std::memcpy(big.data(), &u.m_BigData, big.size());
        writeRow(dbPath(), &data, &big);
        return loadFresh();
    }
    std::unique_ptr<c_UserData> loadFresh() {
        auto u = std::make_unique<c_UserData>();
        u->Init();
        // The global points at the object that is returned. Whoever drops that object must point
        // the global elsewhere before game code uses it again.
        g_UserData = u.get();
        u->LoadUserData();
        return u;
    }
};

TEST_F(SaveDatabaseTest, FirstStartWritesTheNewGameAsRowOne) {
    user->LoadUserData();
    EXPECT_TRUE(vx::Journal::get("save").contains("no save: first start"));
    Row row = readRow(dbPath());
    ASSERT_EQ(row.count, 1);
    // The size is written out as a number, not as sizeof, so a change to the layout of the block
    // fails here instead of making existing saves unreadable.
    EXPECT_EQ(row.big.size(), 461952u);
    EXPECT_EQ(std::memcmp(row.big.data(), &user->m_BigData, row.big.size()), 0);
    ASSERT_GT(row.data.size(), 4u);
    // Unscramble is given the whole blob, as it needs the seed in the last four bytes. Those bytes
    // are not part of the text and are left off in the comparison.
    c_DataFile::Unscramble(row.data.data(), row.data.size());
    EXPECT_EQ(std::string(row.data.begin(), row.data.end() - 4), xmlOf(*user));
    // Puts the seed together again from its four bytes, lowest first.
    const int32_t seed = row.data[row.data.size() - 4] | row.data[row.data.size() - 3] << 8 |
                         row.data[row.data.size() - 2] << 16 | row.data[row.data.size() - 1] << 24;
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, 32000);
    EXPECT_EQ(row.date.size(), 19u);  // "YYYY-MM-DD HH:MM:SS"
    // The journal is folded back: the file alone holds the save.
    struct stat st {};
    EXPECT_TRUE(::stat((dbPath() + "-wal").c_str(), &st) != 0 || st.st_size == 0);
}

TEST_F(SaveDatabaseTest, ASaveLoadsBackWhole) {
    user->IntroCompleted = true;
    user->CurrentMap = "0_house1";
    user->Coin = 1234;
    // Above the range of a signed 64-bit number, so the id survives only if it is written and read
    // as unsigned.
    user->NetorkPlayerID = 0xFEDCBA9876543210ull;
    user->AccountID = "0123456789abcdef0123456789abcdef";
    user->AddMiniMapPin(2, 10, 12, "camp");
    user->AddInventory(40, 9, true);
    user->m_BigData.m_DiscoveredMainMap[77] = 1;
    user->m_BigData.m_SpawnMonsters[4990].m_PosX = 25;  // the load puts these two back every time
    user->m_BigData.m_SpawnMonsters[4990].m_PosY = 34;
    user->m_BigData.m_SpawnMonsters[4991].m_PosX = 23;
    user->m_BigData.m_SpawnMonsters[4991].m_PosY = 33;
    user->SaveUserData();
    auto loaded = loadFresh();
    // The two comparisons together cover the state: the text holds the single fields, and the
    // memory comparison covers the block.
    EXPECT_EQ(xmlOf(*loaded), xmlOf(*user));
    EXPECT_EQ(std::memcmp(&loaded->m_BigData, &user->m_BigData, sizeof(BigData)), 0);
    EXPECT_EQ(loaded->NetorkPlayerID, 0xFEDCBA9876543210ull);
    EXPECT_EQ(stats("SaveUnreadable"), 0u);
}

// New save files are made with large pages; a file made with the small pages of earlier versions
// loads, takes new saves and keeps its pages.
TEST_F(SaveDatabaseTest, NewFilesTakeLargePagesAndOldFilesKeepTheirs) {
    // Gives 0 when the file cannot be opened or asked, which matches none of the expected sizes.
    auto pageSize = [](const std::string& path) {
        sqlite3* db = nullptr;
        int size = 0;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA page_size;", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                size = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return size;
    };
    user->LoadUserData();  // the first start makes the file
    EXPECT_EQ(pageSize(dbPath()), 65536);

    // A save as an earlier version left it: 4 KB pages, the journal mode set, row 1 written.
    std::filesystem::remove(dbPath());
    user->IntroCompleted = true;
    user->Coin = 4096;
    user->m_BigData.m_NbInventory[40] = 7;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        // The order matters: the page size can be chosen only while the database is empty, and the
        // change to WAL writes the first page and so fixes it.
        for (const char* sql : {"PRAGMA page_size=4096", "PRAGMA journal_mode=WAL"})
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const std::vector<uint8_t> data = scrambled(xmlOf(*user), 99);
        const auto* block = reinterpret_cast<const uint8_t*>(&user->m_BigData);
        const std::vector<uint8_t> big(block, block + sizeof(BigData));
        // This opens a connection of its own, which takes over the page size already stored in the
        // file.
        writeRow(dbPath(), &data, &big);
    }
    // Checked before the load, since the rest proves nothing if the file was not made with small
    // pages.
    ASSERT_EQ(pageSize(dbPath()), 4096);

    auto loaded = loadFresh();
    EXPECT_TRUE(vx::Journal::get("save").contains("loaded"));
    EXPECT_EQ(loaded->Coin, 4096);
    EXPECT_EQ(loaded->m_BigData.m_NbInventory[40], 7);
    loaded->Coin = 8192;
    loaded->SaveUserData();
    // The save went into the existing file: had it been made anew, its pages would be 65536 bytes.
    EXPECT_EQ(pageSize(dbPath()), 4096);
    EXPECT_EQ(loadFresh()->Coin, 8192);
    EXPECT_EQ(stats("SaveUnreadable"), 0u);
}

TEST_F(SaveDatabaseTest, EverySeedReadsBackAndOnlyItsLowByteScrambles) {
    user->IntroCompleted = true;
    user->Coin = 55;
    const std::string xml = xmlOf(*user);
    // 0 and 256 share the low byte 0, 1 and 255 are the ends of the other low bytes, and 31999 is
    // the largest seed a save uses.
    for (int32_t seed : {0, 1, 255, 256, 31999}) {
        std::filesystem::remove(dbPath());
        std::vector<uint8_t> data = scrambled(xml, seed), big(sizeof(BigData));
        std::memcpy(big.data(), &user->m_BigData, big.size());
        // With a low byte of 0, scrambling changes nothing and the text lies in the blob as it is,
        // even for 256.
        if ((seed & 0xff) == 0) {
            EXPECT_EQ(std::string(data.begin(), data.end() - 4), xml) << seed;
        }
        writeRow(dbPath(), &data, &big);
        auto loaded = loadFresh();
        EXPECT_EQ(loaded->Coin, 55) << seed;
    }
}

TEST_F(SaveDatabaseTest, TheValidityCheckRefusesEachBoundAndKeepsTheOldRow) {
    links.sceneManager = true;
    user->SaveUserData();
    const Row before = readRow(dbPath());
    const struct {
        // The text must start with the name of the field and a space: the loop cuts the name out
        // of it to check the reason and the statistic.
        const char* rule;
        std::function<void(c_UserData&)> change;
    } rows[] = {
        {"CurrentMap without a map file", [](c_UserData& u) { u.CurrentMap = "nomap"; }},
        {"CurrentMap leaving the map folder", [](c_UserData& u) { u.CurrentMap = "../tolm_maps/mainmap"; }},
        {"CurrentMap of one character", [](c_UserData& u) { u.CurrentMap = "m"; }},
        {"RespawnMap without a map file", [](c_UserData& u) { u.RespawnMap = "nowhere"; }},
        {"Time below 0", [](c_UserData& u) { u.Time = -1; }},
        {"Time above 100000", [](c_UserData& u) { u.Time = 100001; }},
        {"RespawnPositionX 180", [](c_UserData& u) { u.RespawnPositionX = 180; }},
        {"RespawnPositionY -1", [](c_UserData& u) { u.RespawnPositionY = -1; }},
        {"PlayerPosX 180", [](c_UserData& u) { u.PlayerPosX = 180; }},
        {"PlayerPosY 180", [](c_UserData& u) { u.PlayerPosY = 180; }},
        {"OutsideMapPosX 180", [](c_UserData& u) { u.OutsideMapPosX = 180; }},
        {"OutsideMapPosY -1", [](c_UserData& u) { u.OutsideMapPosY = -1; }},
        {"OutsideMapSizeX 181", [](c_UserData& u) { u.OutsideMapSizeX = 181; }},
        {"OutsideMapSizeY -1", [](c_UserData& u) { u.OutsideMapSizeY = -1; }},
        {"OutsideMapID 501", [](c_UserData& u) { u.OutsideMapID = 501; }},
        {"MaxHP 1501", [](c_UserData& u) { u.MaxHP = 1501; }},
        {"MaxHP -1", [](c_UserData& u) { u.MaxHP = -1; }},
        {"Sexe 4", [](c_UserData& u) { u.Sexe = 4; }},
        {"Body 5", [](c_UserData& u) { u.Body = 5; }},
        {"PantsColor 6", [](c_UserData& u) { u.PantsColor = 6; }},
        {"ShirtColor 5", [](c_UserData& u) { u.ShirtColor = 5; }},
        {"Hair 8", [](c_UserData& u) { u.Hair = 8; }},
        {"HairColor 9", [](c_UserData& u) { u.HairColor = 9; }},
        {"Pants 1", [](c_UserData& u) { u.Pants = 1; }},
        {"Shirt 1", [](c_UserData& u) { u.Shirt = 1; }},
        {"FirstLaunch 9", [](c_UserData& u) { u.FirstLaunch = 9; }},
        {"Language -2", [](c_UserData& u) { u.Language = -2; }},
        {"ChallengeLevel 2", [](c_UserData& u) { u.ChallengeLevel = 2; }},
        {"ZoomLevel 2", [](c_UserData& u) { u.ZoomLevel = 2; }},
        {"ExtraDamage 1001", [](c_UserData& u) { u.ExtraDamage = 1001; }},
        {"ExtraDefense -1", [](c_UserData& u) { u.ExtraDefense = -1; }},
    };
    for (const auto& row : rows) {
        // Every row starts from a new game, which is valid, so the one change is what the check
        // refuses.
        user = std::make_unique<c_UserData>();
        user->Init();
        g_UserData = user.get();
        row.change(*user);
        EXPECT_FALSE(user->ValidUserData(user.get())) << row.rule;
        // The reason names the field that fails.
        const std::string field = std::string(row.rule).substr(0, std::string(row.rule).find(' '));
        // For "Time below 0" the field is "Time", and the reason must begin with "Time " at
        // position 0.
        EXPECT_EQ(c_UserData::WhyInvalid(*user).rfind(field + " ", 0), 0u) << c_UserData::WhyInvalid(*user);
        links.menus.clear();
        vx::Journal::get("stats").clear();
        user->SaveUserData();
        // Not a damaged save and no new game: the state is refused and the last save named.
        EXPECT_EQ(links.menus, std::vector<std::string>{"popupwarningnotsaved"}) << row.rule;
        // The warning is filled with the path of the save that still stands.
        EXPECT_EQ(links.fills["popupwarningnotsaved"], dbPath()) << row.rule;
        const Row after = readRow(dbPath());
        EXPECT_EQ(after.data, before.data) << row.rule;
        EXPECT_EQ(after.big, before.big) << row.rule;
        // Said once on the console and as a statistic, however often the state tries to save.
        user->SaveUserData();
        // Counted after two refused saves, so one entry shows that the second was not reported
        // again.
        EXPECT_EQ(vx::Journal::get("stats").count("SaveRefused " + field), 1u) << row.rule;
    }
    // The only save in the journal is the one made before the loop.
    EXPECT_EQ(saves(), 1u);
}

TEST_F(SaveDatabaseTest, TheValidityCheckAcceptsItsEdges) {
    // The counterpart of the refusals: the values here lie on the accepted side of the same
    // bounds, for example Time 100000 against 100001 and MaxHP 1500 against 1501.
    const struct {
        const char* rule;
        std::function<void(c_UserData&)> change;
    } rows[] = {
        {"new game", [](c_UserData&) {}},
        {"Time 100000", [](c_UserData& u) { u.Time = 100000; }},
        {"positions 179", [](c_UserData& u) { u.PlayerPosX = u.RespawnPositionY = u.OutsideMapPosX = 179; }},
        {"map sizes 0 and 180", [](c_UserData& u) { u.OutsideMapSizeX = 0, u.OutsideMapSizeY = 180; }},
        {"Language -1 and 90", [](c_UserData& u) { u.Language = 90; }},
        {"a map shipped packed only", [](c_UserData& u) { u.CurrentMap = "0_cave_packed"; }},
        {"looks at their tops", [](c_UserData& u) {
             u.Sexe = 3, u.Body = 4, u.PantsColor = 5, u.ShirtColor = 4, u.Hair = 7, u.HairColor = 8;
         }},
        {"settings at their tops", [](c_UserData& u) {
             u.FirstLaunch = 8, u.ChallengeLevel = 1, u.ZoomLevel = 1, u.ExtraDamage = 1000, u.MaxHP = 1500;
         }},
    };
    for (const auto& row : rows) {
        c_UserData u;
        u.Init();
        row.change(u);
        EXPECT_TRUE(u.ValidUserData(&u)) << row.rule;
    }
}

TEST_F(SaveDatabaseTest, LoadRepairs) {
    // Each row damages a state, sends it through a file and looks at what the load made of it. The
    // statistics listed are the reports expected from the repair; an empty list means the repair
    // must be silent.
    const struct {
        const char* name;
        std::function<void(c_UserData&)> before;
        std::function<void(const c_UserData&)> check;
        std::vector<std::pair<std::string, std::string>> statistics;
    } rows[] = {
        {"intro not completed: back to the road",
         [](c_UserData& u) { u.CurrentMap = "mini_chest", u.IntroCompleted = false; },
         [](const c_UserData& u) {
             EXPECT_EQ(u.CurrentMap, "mainmap");
             EXPECT_EQ(u.PlayerPosX, 32);
             EXPECT_EQ(u.PlayerPosY, 33);
         },
         {}},
        {"mini_chest start place", [](c_UserData& u) { u.CurrentMap = "mini_chest", u.PlayerPosX = 3; },
         [](const c_UserData& u) {
             // The place is set whatever was saved: the player was at 3 and comes back at 18, 21.
             EXPECT_EQ(u.CurrentMap, "mini_chest");
             EXPECT_EQ(u.PlayerPosX, 18);
             EXPECT_EQ(u.PlayerPosY, 21);
         },
         {}},
        {"monster spawns 4990 and 4991 placed", [](c_UserData& u) { u.m_BigData.m_SpawnMonsters[4990].m_Timer = 9; },
         [](const c_UserData& u) {
             EXPECT_EQ(u.m_BigData.m_SpawnMonsters[4990].m_PosX, 25);
             // Only the position is put back. The timer that was saved stays.
             EXPECT_EQ(u.m_BigData.m_SpawnMonsters[4990].m_Timer, 9);
             EXPECT_EQ(u.m_BigData.m_SpawnMonsters[4991].m_PosY, 33);
         },
         {}},
        {"the lost sickle is given back",
         [](c_UserData& u) { u.m_BigData.m_NbCreated[600] = 6, u.m_BigData.m_NbInventory[600] = 0; },
         [](const c_UserData& u) { EXPECT_EQ(u.GetNbInventory(600), 1); }, {{"GaveSickle", "0"}}},
        {"no sickle once its conditions are all met",
         [](c_UserData& u) {
             u.m_BigData.m_NbCreated[600] = 6, u.m_BigData.m_NbInventory[600] = 0;
             // With these conditions set, the missing sickle is no longer a loss, so the same
             // counts as in the row before lead to no gift and no report.
             for (int c : {2, 4, 71, 600, 601, 602}) u.m_BigData.m_Conditions[c] = 1;
         },
         [](const c_UserData& u) { EXPECT_EQ(u.GetNbInventory(600), 0); }, {}},
        {"the lost copper lever is given back",
         [](c_UserData& u) { u.m_BigData.m_NbCreated[750] = 11, u.m_BigData.m_NbInventory[750] = 0; },
         [](const c_UserData& u) { EXPECT_EQ(u.GetNbInventory(750), 1); }, {{"GaveCopperLever", "0"}}},
        {"flower spawns respawn",
         [](c_UserData& u) {
             // The repair hangs on this condition. The two placed spawns are the ends of the group
             // it covers, 931 and 935.
             u.m_BigData.m_Conditions[376] = 1;
             u.m_BigData.m_SpawnObjects[931] = {1, 2, 1, 0, 500};
             u.m_BigData.m_SpawnObjects[935] = {1, 2, 1, 0, 500};
             u.m_BigData.m_NbGathered[738] = 12;
         },
         [](const c_UserData& u) {
             EXPECT_EQ(u.m_BigData.m_SpawnObjects[931].m_Placed, 0);
             EXPECT_EQ(u.m_BigData.m_SpawnObjects[935].m_Timer, 1);
             // The saved count was 12.
             EXPECT_EQ(u.GetNbGathered(738), 9);
         },
         {{"FlowerNotspawned", "931"}}},
        {"a count of exactly -2", [](c_UserData& u) { u.m_BigData.m_NbInventory[14] = -2; },
         [](const c_UserData& u) { EXPECT_EQ(u.m_BigData.m_NbInventory[14], 0); },
         {{"ObjectAmountNegatif", "14"}, {"ObjectAmountNegatif", "-2"}}},
        {"negative counts", [](c_UserData& u) { u.m_BigData.m_NbInventory[12] = -3, u.m_BigData.m_NbInventory[13] = -1; },
         [](const c_UserData& u) {
             EXPECT_EQ(u.m_BigData.m_NbInventory[12], 0);
             // -1 is left as it is, while -2 and below are set to 0 and reported with both the
             // object and the old count.
             EXPECT_EQ(u.m_BigData.m_NbInventory[13], -1);
         },
         {{"ObjectAmountNegatif", "12"}, {"ObjectAmountNegatif", "-3"}}},
        {"values that index tables", [](c_UserData& u) {
             // Each value lies outside its range. A selection that cannot be used becomes -1,
             // which stands for none, while a level of 0 is raised to 1.
             u.Level = 0, u.CurrentArrow = 5000, u.CurrentSpell = 20, u.FoodItem = -9, u.CurrentItem = -11;
             u.MP = 50, u.MaxMP = 10;
             // Object ids end at 999, so this slot names an object that does not exist and is
             // emptied.
             u.Equipment->m_Items[3] = 1000, u.Equipment->m_Amounts[3] = 1;
             u.m_BigData.m_SeedSlots[4] = {30, 12, 4000, 3, 0};
         },
         [](const c_UserData& u) {
             EXPECT_EQ(u.Level, 1);
             EXPECT_EQ(u.CurrentArrow, -1);
             EXPECT_EQ(u.CurrentSpell, -1);
             EXPECT_EQ(u.FoodItem, -1);
             EXPECT_EQ(u.CurrentItem, -1);
             // MP is cut to MaxMP: 50 becomes 10.
             EXPECT_EQ(u.MP, 10);
             EXPECT_EQ(u.Equipment->m_Items[3], -1);
             EXPECT_EQ(u.m_BigData.m_SeedSlots[4].m_Remaining, 255);
         },
         {{"RepairedSave", "Level"}, {"RepairedSave", "Equipment"}, {"RepairedSave", "SeedSlot"}}},
    };
    for (const auto& row : rows) {
        c_UserData u;
        u.Init();
        // Set before the row's own change, so that the first row can clear it again. Without it,
        // the repair of an unfinished intro would move the player in the other rows too.
        u.IntroCompleted = true;
        row.before(u);
        auto loaded = loadWritten(u);
        row.check(*loaded);
        for (const auto& [name, value] : row.statistics) EXPECT_GE(stats(name, value), 1u) << row.name << " " << name;
        if (row.statistics.empty()) {
            EXPECT_EQ(vx::Journal::get("stats").lines().size(), 0u) << row.name;
        }
        // The repaired state must pass the check that saving makes, or the player could load the
        // game but not save it.
        EXPECT_TRUE(loaded->ValidUserData(loaded.get())) << row.name;
    }
}

// The flower repair at the edge of its gathered count: above 9 it is reported for each placed
// spawn and cut to 9; 9 and below are left alone. The spawns are put back either way.
TEST_F(SaveDatabaseTest, TheFlowerRepairAtTheEdgeOfTheGatheredCount) {
    const struct {
        int gathered, after;
        bool reported;
    } rows[] = {{8, 8, false}, {9, 9, false}, {10, 9, true}, {65535, 9, true}};
    for (const auto& row : rows) {
        c_UserData u;
        u.Init();
        u.IntroCompleted = true;
        u.m_BigData.m_Conditions[376] = 1;
        u.m_BigData.m_SpawnObjects[934] = {1, 2, 1, 0, 500};
        // The field is a signed 16-bit number, so 65535 is stored as -1. The repair must read it
        // as unsigned: taken as -1 it would lie below 9 and be left alone.
        u.m_BigData.m_NbGathered[738] = static_cast<int16_t>(static_cast<uint16_t>(row.gathered));
        auto loaded = loadWritten(u);
        EXPECT_EQ(loaded->m_BigData.m_SpawnObjects[934].m_Placed, 0) << row.gathered;
        EXPECT_EQ(loaded->m_BigData.m_SpawnObjects[934].m_Timer, 1) << row.gathered;
        EXPECT_EQ(loaded->GetNbGathered(738), row.after) << row.gathered;
        EXPECT_EQ(stats("FlowerNotspawned", "934"), row.reported ? 1u : 0u) << row.gathered;
    }
}

TEST_F(SaveDatabaseTest, MapNamesOfALoadedSaveMustBeSafeAndExist) {
    c_UserData u;
    u.Init();
    u.IntroCompleted = true;
    u.OutsideMapPosX = 40;
    u.OutsideMapPosY = 41;
    std::string xml = xmlOf(u);
    auto put = [&](const char* attr, const char* value) {
        // The space before the name and the quote after it make the match a whole attribute, so
        // CurrentMap is not found inside a longer name. The attribute must be present in the text.
        size_t at = xml.find(std::string(" ") + attr + "=\"");
        size_t start = xml.find('"', at) + 1;
        xml.replace(start, xml.find('"', start) - start, value);
    };
    // Three kinds of bad name: one that leaves the map folder, one that is well formed but has no
    // file, and one with a character that a map name may not have.
    put("CurrentMap", "../../etc/passwd");
    put("RespawnMap", "gone_map");
    put("CurrentOutsideMap", "main map");
    std::vector<uint8_t> data = scrambled(xml, 5), big(sizeof(BigData));
    std::memcpy(big.data(), &u.m_BigData, big.size());
    writeRow(dbPath(), &data, &big);
    auto loaded = loadFresh();
    EXPECT_EQ(loaded->CurrentMap, "mainmap");
    // The player's old place belonged to the refused map, so the position becomes the one saved
    // for the outside map, 40.
    EXPECT_EQ(loaded->PlayerPosX, 40);
    // A respawn map that does not exist falls back to the first house.
    EXPECT_EQ(loaded->RespawnMap, "0_house1");
    EXPECT_EQ(loaded->CurrentOutsideMap, "mainmap");
    EXPECT_EQ(stats("RepairedSave", "CurrentMap"), 1u);
}

// Every damaged save: the game starts anew, the file is kept as it was, the player is warned and
// the statistic sent; nothing is written over it, and the next save makes a new file.
TEST_F(SaveDatabaseTest, DamagedSavesAreKeptAndReported) {
    const struct {
        const char* name;
        std::function<void(const std::string& path, SaveDatabaseTest&)> damage;
    } rows[] = {
        {"truncated file",
         [](const std::string& p, SaveDatabaseTest&) {
             auto b = readFile(p);
             // The header survives but describes a longer file, so the damage is not visible from
             // the first bytes.
             b.resize(b.size() / 3);
             writeFile(p, b);
         }},
        {"zeroed first page",
         [](const std::string& p, SaveDatabaseTest&) {
             auto b = readFile(p);
             // Wipes the header by which SQLite knows its own files.
             std::fill(b.begin(), b.begin() + 4096, 0);
             writeFile(p, b);
         }},
        {"zeroed pages in the middle",
         [](const std::string& p, SaveDatabaseTest&) {
             auto b = readFile(p);
             // The header stays whole and the damage starts behind it, so the file may open and
             // fail only when it is read.
             std::fill(b.begin() + 4096, b.begin() + std::min<size_t>(b.size(), 4096 * 40), 0);
             writeFile(p, b);
         }},
        {"random bytes", [](const std::string& p, SaveDatabaseTest&) {
             std::vector<uint8_t> b(50000);
             // The bytes come from a formula, so the file is the same in every run.
             for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7919 + 13);
             writeFile(p, b);
         }},
        {"a text file", [](const std::string& p, SaveDatabaseTest&) { writeFile(p, {'h', 'e', 'l', 'l', 'o'}); }},
        {"a foreign database",
         [](const std::string& p, SaveDatabaseTest&) {
             std::filesystem::remove(p);
             std::vector<uint8_t> d{1, 2, 3, 4, 5};
             // A sound database that does not hold the save table: it belongs to something else
             // and must be kept like a damaged save.
             writeRow(p, &d, &d, "Scores");
         }},
        {"a save table of another shape",
         [](const std::string& p, SaveDatabaseTest&) {
             std::filesystem::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE UserData (id INTEGER, notes TEXT); INSERT INTO UserData VALUES (1, 'x');",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"no row",
         [](const std::string& p, SaveDatabaseTest&) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // The table is there but its one row is not. This differs from a database without
             // tables, which counts as no save.
             sqlite3_exec(db, "DELETE FROM UserData;", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    const struct {
        const char* name;
        // The smallest sizes sit around the four bytes of the seed: 3 cannot hold it, and 4 leave
        // no text.
        size_t dataSize;  // 0: NULL; SIZE_MAX: a good one
        size_t bigSize;
        bool badXml;
    } blobs[] = {
        {"NULL data blob", 0, sizeof(BigData), false},
        {"data blob of 3 bytes", 3, sizeof(BigData), false},
        {"data blob of 4 bytes", 4, sizeof(BigData), false},
        {"bigdata of 1000 bytes", SIZE_MAX, 1000, false},
        {"bigdata one byte long", SIZE_MAX, sizeof(BigData) + 1, false},
        {"NULL bigdata", SIZE_MAX, 0, false},
        {"XML that does not parse", SIZE_MAX, sizeof(BigData), true},
    };

    // Takes one damaged file through a whole start: load, warning at the title, next save. It then
    // empties the folder and the journal for the next row. The bytes passed in are read after the
    // damage and before the load, so they show whether the kept file was changed.
    auto checkKept = [&](const std::string& name, const std::vector<uint8_t>& damaged) {
        links.menus.clear();
        links.sceneManager = true;
        auto loaded = loadFresh();
        EXPECT_EQ(loaded->Coin, 0) << name;  // a new game, not a part of the damaged one
        EXPECT_EQ(loaded->MiniMapPins.size(), 0u) << name;
        EXPECT_TRUE(links.menus.empty()) << name << ": told once the title stands";
        loaded->ShowPendingWarning();
        EXPECT_EQ(links.menus, std::vector<std::string>{"popupwarningdatacorrupted"}) << name;
        EXPECT_EQ(stats("SaveUnreadable"), 1u) << name;
        // Checked before the next save: the damaged file has been moved away and the load put
        // nothing in its place.
        EXPECT_FALSE(std::filesystem::exists(dbPath())) << name << ": nothing written over it";
        const auto keptFiles = kept();
        ASSERT_EQ(keptFiles.size(), 1u) << name;
        EXPECT_EQ(links.fills["popupwarningdatacorrupted"], keptFiles[0]) << name << ": the message names it";
        EXPECT_EQ(readFile(keptFiles[0]), damaged) << name;
        // The next save starts a new file and leaves the kept one alone.
        loaded->SaveUserData();
        EXPECT_EQ(readRow(dbPath()).count, 1) << name;
        EXPECT_EQ(readFile(keptFiles[0]), damaged) << name;
        // The object loaded here is destroyed when this call ends, so the global goes back to the
        // one that the fixture keeps.
        g_UserData = user.get();
        // The next row expects to find exactly one kept file, so the files of this one must go.
        for (const auto& f : std::filesystem::directory_iterator(dir())) std::filesystem::remove(f.path());
        vx::Journal::clearAll();
        links.sceneManager = false;
    };

    for (const auto& row : rows) {
        goodSave();
        row.damage(dbPath(), *this);
        checkKept(row.name, readFile(dbPath()));
    }
    for (const auto& b : blobs) {
        c_UserData u;
        u.Init();
        u.Coin = 777;
        // The inner element is not closed. Its coins stand before the fault, so a reader that kept
        // what it had read so far would show 777 instead of a new game.
        std::string xml = b.badXml ? std::string("<root><UserData Coin=\"777\"></root>") : xmlOf(u);
        std::vector<uint8_t> data = scrambled(xml, 321);
        if (b.dataSize != SIZE_MAX) data.resize(b.dataSize);
        std::vector<uint8_t> big(b.bigSize);
        // The copy is limited to the smaller of the two sizes, since the rows ask for a block that
        // is shorter or one byte longer than the real one.
        if (!big.empty()) std::memcpy(big.data(), &u.m_BigData, std::min(big.size(), sizeof(BigData)));
        writeRow(dbPath(), b.dataSize == 0 ? nullptr : &data, b.bigSize == 0 ? nullptr : &big);
        checkKept(b.name, readFile(dbPath()));
    }
}

TEST_F(SaveDatabaseTest, AnEmptyFileOrDatabaseIsNoSave) {
    // SQLite takes a file of no bytes for an empty database, so it is treated as a first start.
    writeFile(dbPath(), {});
    user->LoadUserData();
    EXPECT_EQ(readRow(dbPath()).count, 1);
    EXPECT_TRUE(kept().empty());
    std::filesystem::remove(dbPath());
    sqlite3* db = nullptr;
    sqlite3_open(dbPath().c_str(), &db);
    // Changing to WAL writes a first page, so this file has a size and a proper header but no
    // table. That is still no save: nothing is moved aside or reported.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA user_version=0;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    user->LoadUserData();
    EXPECT_EQ(readRow(dbPath()).count, 1);
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(stats("SaveUnreadable"), 0u);
}

TEST_F(SaveDatabaseTest, AFileThatIsNoDatabaseAtSaveTimeIsMovedAsideAndTheSaveWritten) {
    // Here the bad file is met by a save without a load before it. The save must move it aside,
    // keep its bytes and then write to a new file in the same call.
    writeFile(dbPath(), std::vector<uint8_t>(10000, 'x'));
    user->Coin = 9;
    user->SaveUserData();
    EXPECT_EQ(readRow(dbPath()).count, 1);
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(readFile(kept()[0]), std::vector<uint8_t>(10000, 'x'));
    EXPECT_EQ(stats("SaveFileNotADatabase"), 1u);
    EXPECT_EQ(saves(), 1u);
}

TEST_F(SaveDatabaseTest, FailedSavesWarnEachTimeAndReportOncePerRun) {
    links.sceneManager = true;
    std::filesystem::create_directory(dbPath());  // a folder where the file should be
    user->SaveUserData();
    user->SaveUserData();
    EXPECT_EQ(links.menus, (std::vector<std::string>{"popupwarningunabletosave", "popupwarningunabletosave"}));
    // Where the failure shows first can differ, so either name may be the one reported, but the
    // two together give one report for two failed saves.
    EXPECT_EQ(stats("UUnableToOpenDB") + stats("CouldNotSaveAfterMultipleRetry"), 1u);
    // The folder in the way is left alone: a save does not clear its path by force.
    EXPECT_TRUE(std::filesystem::is_directory(dbPath()));
}

// Root reads and writes anything: a folder or file it may not touch is played by a child that
// gives up root for the nobody user, who is handed the folder first.
TEST_F(SaveDatabaseTest, AReadOnlyFolderKeepsTheSaveLoadedAndSaysItCannotBeWritten) {
    const std::vector<uint8_t> good = goodSave();
    handToNobody();
    // Without write permission on the folder, SQLite cannot create the journal files it needs for
    // a save, though the file itself can still be read.
    chmod(dir().c_str(), 0555);
    links.sceneManager = true;
    // The returned number has one bit for each group of checks, so a failed run shows which of
    // them went wrong. 90 means that root could not be given up and nothing was tested.
    const int status = inChild([&] {
        if (!becomeNobody()) return 90;
        vx::Journal::clearAll();
        links.menus.clear();
        auto loaded = loadFresh();
        // A save that was read stays open to saving: the failure belongs to the folder and may
        // pass, so CanSave must not turn false because of it.
        int fails = loaded->Coin == 777 && loaded->CanSave() ? 0 : 1;
        if (!links.menus.empty()) fails |= 2;  // nothing before the title stands
        loaded->ShowPendingWarning();
        const std::vector<std::string> readOnly{"popupwarningsavereadonly"};
        if (links.menus != readOnly || links.fills["popupwarningsavereadonly"] != dbPath()) fails |= 4;
        loaded->Coin = 5;
        loaded->SaveUserData();
        loaded->SaveUserData();
        // Each failed save says why, at once; the statistic goes once.
        if (links.menus != std::vector<std::string>(3, readOnly[0])) fails |= 8;
        if (stats("UUnableToOpenDB") + stats("CouldNotSaveAfterMultipleRetry") != 1) fails |= 16;
        if (stats("SaveUnreadable") != 0 || saves() != 0) fails |= 32;
        return fails;
    });
    // Set back before the parent reads the result, and so that the folder can be cleaned up when
    // the test does not run as root.
    chmod(dir().c_str(), 0700);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(dbPath()), good);
    EXPECT_TRUE(kept().empty());
    auto loaded = loadFresh();
    EXPECT_EQ(loaded->Coin, 777);
}

// A save that may be whole but cannot be read at start-up: tried again, then left exactly as it
// is for the whole run, whatever the run does, and the player is told. The next start reads it.
TEST_F(SaveDatabaseTest, ASaveThatCannotBeReadForNowIsNeverReplaced) {
    const std::vector<uint8_t> good = goodSave();
    const struct {
        const char* name;
        // The function is called inside the loop, not while the table is built, so the lock and
        // the permission are in force only during their own row.
        std::function<std::function<void()>()> block;  // returns what unblocks it
        bool asNobody;
    } rows[] = {
        {"another process holds it", [this] { return holdLock(dbPath()); }, false},
        {"it may not be read",
         [this] {
             chmod(dbPath().c_str(), 0);
             return [this] { chmod(dbPath().c_str(), 0644); };
         },
         true},
    };
    links.sceneManager = true;
    for (const auto& row : rows) {
        // Before the file is blocked, so that the child can still reach the folder once it has
        // given up root.
        handToNobody();
        const std::function<void()> unblock = row.block();
        const int status = inChild([&] {
            if (row.asNobody && !becomeNobody()) return 90;
            vx::Journal::clearAll();
            links.menus.clear();
            auto loaded = loadFresh();
            // The run goes on with a new game that may not be saved. CanSave is false because the
            // file on disk may hold a better state than the one in memory.
            int fails = loaded->Coin == 0 && !loaded->CanSave() ? 0 : 1;
            if (!links.menus.empty()) fails |= 2;
            loaded->ShowPendingWarning();
            if (links.menus != std::vector<std::string>{"popupwarningsaveunreadable"} ||
                links.fills["popupwarningsaveunreadable"] != dbPath())
                fails |= 4;
            // The run goes on: saves of every kind, a new game, a cloud upload allowed.
            links.game = true;
            links.cloudAllowed = true;
            loaded->Coin = 5;
            loaded->SaveUserData();
            loaded->SetMaxHP(300);
            loaded->AddMiniMapPin(1, 2, 3, "here");
            loaded->Reset(0, false);
            if (saves() != 0 || !links.uploads.empty()) fails |= 8;
            // The second menu is the character creation of the new game. If the blocked saves had
            // each warned again, there would be more than two.
            if (links.menus.size() != 2 || links.menus[1] != "charactercreation") fails |= 16;
            if (stats("SaveUnreadable") != 1) fails |= 32;
            return fails;
        });
        // The child has ended by now. That matters for the lock: the child inherited the writing
        // end of the pipe, and the holder would not see it close while another copy was open.
        unblock();
        EXPECT_EQ(status, 0) << row.name;
        EXPECT_EQ(readFile(dbPath()), good) << row.name;
        EXPECT_TRUE(kept().empty()) << row.name;
        // Gives the file back to root after the row. For an ordinary user the call fails, which
        // does no harm as the owner did not change.
        chown(dbPath().c_str(), 0, 0);
        links.menus.clear();
        auto loaded = loadFresh();
        EXPECT_EQ(loaded->Coin, 777) << row.name;
        EXPECT_TRUE(loaded->CanSave()) << row.name;
        loaded->ShowPendingWarning();
        EXPECT_TRUE(links.menus.empty()) << row.name;
        // The object loaded in this round ends with it, so the global is set back first.
        g_UserData = user.get();
    }
}

TEST_F(SaveDatabaseTest, ASaveThatCannotBeReadForAMomentIsReadOnASecondTry) {
    goodSave();
    handToNobody();
    links.sceneManager = true;
    const int status = inChild([&] {
        if (!becomeNobody()) return 90;
        // The child owns the file after the hand-over, so it may take away its own right to read
        // and give it back.
        chmod(dbPath().c_str(), 0);
        // The file becomes readable about a tenth of a second into the load. The first attempt
        // fails if it comes sooner, so the load has to wait and try again to find the 777 coins.
        std::thread giveBack([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            chmod(dbPath().c_str(), 0644);
        });
        vx::Journal::clearAll();
        auto loaded = loadFresh();
        // A thread that is still joinable when it is destroyed ends the program, so it is joined
        // before any return.
        giveBack.join();
        loaded->ShowPendingWarning();
        int fails = loaded->Coin == 777 && loaded->CanSave() ? 0 : 1;
        if (!links.menus.empty() || stats("SaveUnreadable") != 0) fails |= 2;
        return fails;
    });
    EXPECT_EQ(status, 0);
}

// The game starts with no save and a save folder whose file cannot be made: the warning waits for
// the title, which would have replaced it, and is shown over it.
TEST_F(SaveDatabaseTest, AFailedSaveAtStartUpIsToldOnceTheTitleStands) {
    // A link into a folder that does not exist: looked up, there is no file, so this is a first
    // start, but creating the file through the link fails.
    std::filesystem::create_symlink(dir() + "/gone/save.db", dbPath());
    links.sceneManager = true;
    user->LoadUserData();
    // LoadUserData has already tried and failed to write the new game, and the warning is held
    // back.
    EXPECT_TRUE(links.menus.empty());
    user->ShowPendingWarning();
    EXPECT_EQ(links.menus, std::vector<std::string>{"popupwarningunabletosave"});
    EXPECT_EQ(links.fills["popupwarningunabletosave"], dbPath());
    user->ShowPendingWarning();  // a later title shows nothing again
    EXPECT_EQ(links.menus.size(), 1u);
    // From then on a failed save says so at once.
    user->SaveUserData();
    EXPECT_EQ(links.menus, (std::vector<std::string>{"popupwarningunabletosave", "popupwarningunabletosave"}));
    // The save at start-up and the later one both failed, but the statistic goes out once per run.
    EXPECT_EQ(stats("UUnableToOpenDB"), 1u);
}

// A damaged save moved aside, then a first save on a full disk: both warnings wait for the title
// and open one over the other, the earlier on top.
TEST_F(SaveDatabaseTest, TwoWarningsOfTheStartUpOpenOneOverTheOther) {
    writeFile(dbPath(), {'h', 'e', 'l', 'l', 'o'});
    links.sceneManager = true;
    const int status = inChild([&] {
        // Writing past the size limit normally ends the process with this signal. When it is
        // ignored, the write returns an error instead, as it would on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // The block alone is seven times this size, so no save can fit. The hard limit is lowered
        // too and may not be raised again, which is why this runs in a child.
        rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
        user->LoadUserData();
        user->SetFirstLaunch(1);  // saves
        int fails = links.menus.empty() ? 0 : 1;
        user->ShowPendingWarning();
        // Menus are listed in the order they open, so the last one lies on top: the damaged save
        // is told first, the failed save after it.
        if (links.menus != std::vector<std::string>{"popupwarningunabletosave", "popupwarningdatacorrupted"}) fails |= 2;
        if (kept().size() != 1 || links.fills["popupwarningdatacorrupted"] != kept()[0]) fails |= 4;
        return fails;
    });
    EXPECT_EQ(status, 0);
}

// A full disk: the child may not grow any file past 64 KiB, so the journal of the next save
// cannot be written. The save fails with a warning; the last save stays whole.
TEST_F(SaveDatabaseTest, AFullDiskFailsTheSaveAndKeepsTheLastOne) {
    goodSave();
    links.sceneManager = true;
    const int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
        vx::Journal::clearAll();
        links.menus.clear();
        // Different from the 777 on disk, so the load at the end shows which of the two states the
        // file holds.
        user->Coin = 999;
        user->SaveUserData();
        const bool warned = links.menus == std::vector<std::string>{"popupwarningunabletosave"};
        const bool reported = stats("CouldNotSaveAfterMultipleRetry") + stats("UUnableToOpenDB") == 1;
        // One bit for each check: 1 for the warning, 2 for the report, 4 for a save recorded as
        // made though it failed.
        return (warned ? 0 : 1) | (reported ? 0 : 2) | (saves() == 0 ? 0 : 4);
    });
    EXPECT_EQ(status, 0);
    auto loaded = loadFresh();
    EXPECT_EQ(loaded->Coin, 777);
    EXPECT_TRUE(kept().empty());
}

// BackupToCloud starts the upload, and CloudSaveFinished brings its result. The date goes into the
// uploaded copy at once, but into the local state only after a success, so a failed upload does
// not count as a backup.
TEST_F(SaveDatabaseTest, ABackupThePlayerAsksForIsDatedOnSuccessAndLeavesTheUploadProgressAlone) {
    links.game = true;
    links.cloudAllowed = false;  // automatic uploads are off: the player's backup goes all the same
    links.object(40).ProgressType = 1;
    links.objects[40].Progress = 10;
    user->m_BigData.m_NbCreated[40] = 3;
    // The failure comes first, so the success also shows that a failed backup does not stand in
    // the way of the next.
    for (bool success : {false, true}) {
        SCOPED_TRACE(success);
        const int64_t before = std::time(nullptr);
        user->LastBackup = 0;
        ASSERT_TRUE(user->BackupToCloud());
        ASSERT_FALSE(links.uploads.empty());
        // The upload describes itself as made now, the local save does not until it is confirmed.
        c_UserData uploaded;
        uploaded.Init();
        std::string xml;
        // On the heap, since the block takes nearly half a megabyte.
        auto block = std::make_unique<BigData>();
        ASSERT_TRUE(c_CloudPayload::Unpack(links.uploads.back().data(), links.uploads.back().size(), xml, *block, nullptr));
        ASSERT_TRUE(uploaded.ParseXML(xml.c_str(), static_cast<int>(xml.size())));
        EXPECT_GE(uploaded.LastBackup, before);
        EXPECT_EQ(user->LastBackup, 0);
        user->CloudSaveFinished(success);
        // Both sides are false after a failure, as LastBackup is still 0, and both are true after
        // a success.
        EXPECT_EQ(user->LastBackup >= before, success);
        // The progress here is 30, yet the stored upload progress stays 0 even after a success. An
        // automatic upload that succeeds does record it.
        EXPECT_EQ(links.lastCloudProgress, 0);
    }
}

TEST_F(SaveDatabaseTest, AGoodSaveUploadsOnceAndRecordsTheBackupOnlyWhenItSucceeded) {
    links.game = true;
    links.cloudAllowed = true;
    links.object(40).ProgressType = 1;
    links.objects[40].Progress = 10;
    // Three made at 10 points each give a progress of 30, above the 0 of the last upload. That
    // difference is what makes a save start an upload.
    user->m_BigData.m_NbCreated[40] = 3;
    const int64_t before = std::time(nullptr);
    user->SaveUserData();
    ASSERT_EQ(links.uploads.size(), 1u);
    EXPECT_EQ(saves(), 1u);
    EXPECT_EQ(user->LastBackup, 0);
    EXPECT_EQ(links.lastCloudProgress, 0);
    user->SaveUserData();  // an upload is under way: no second one
    EXPECT_EQ(links.uploads.size(), 1u);

    user->CloudSaveFinished(false);
    // A failure clears the upload under way but records neither date nor progress, so the next
    // save finds the same difference and tries again.
    EXPECT_EQ(user->LastBackup, 0);
    EXPECT_EQ(links.lastCloudProgress, 0);
    user->SaveUserData();  // retried, since the progress is still above the last backup
    ASSERT_EQ(links.uploads.size(), 2u);

    const size_t savesBefore = saves();
    user->CloudSaveFinished(true);
    EXPECT_GE(user->LastBackup, before);
    EXPECT_EQ(links.lastCloudProgress, 30);
    // The success is itself saved once, so that the backup date is on disk.
    EXPECT_EQ(saves(), savesBefore + 1);
    // That save starts no further upload: the recorded progress is now 30, equal to the current
    // one. If it were recorded after the save, each success would set off the next upload.
    EXPECT_EQ(links.uploads.size(), 2u);
}
