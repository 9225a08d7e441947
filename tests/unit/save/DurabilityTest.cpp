// A save is on the disk when SaveUserData returns: the write-ahead journal is synced at the commit,
// and folded back into the file so that the file alone holds the save, even while another
// connection has the database open. Checked from outside: a second connection, a reader of the
// bare file, and a file-system layer that records each write and sync.
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SaveFixture.h"
#include "core/c_DataFile.h"

namespace {

// A file-system layer over the default one that records, for the save's database and its
// write-ahead journal, each write, sync and truncation in order.
class FileRecorder {
public:
    FileRecorder() {
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "vantor-recorder";
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
        m_vfs.pAppData = m_real->pAppData;
        m_vfs.xOpen = &open;
        s_self = this;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FileRecorder() {
        sqlite3_vfs_register(m_real, 1);
        sqlite3_vfs_unregister(&m_vfs);
        s_self = nullptr;
    }
    FileRecorder(const FileRecorder&) = delete;
    FileRecorder& operator=(const FileRecorder&) = delete;

    std::vector<std::string> events;  // "wal write", "db sync", ...

    // Whether the last write to that file was followed by a sync of it.
    bool syncedAfterLastWrite(const std::string& kind) const {
        bool synced = true, written = false;
        for (const std::string& e : events) {
            if (e == kind + " write") synced = false, written = true;
            if (e == kind + " sync") synced = true;
        }
        return written && synced;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const char* kind;
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return of(f)->real; }
    static void note(sqlite3_file* f, const char* what) {
        if (s_self && of(f)->kind) s_self->events.push_back(std::string(of(f)->kind) + " " + what);
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = of(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->kind = flags & SQLITE_OPEN_WAL ? "wal" : flags & SQLITE_OPEN_MAIN_DB ? "db" : nullptr;
        f->base.pMethods = nullptr;
        const int rc = s_self->m_real->xOpen(s_self->m_real, name, f->real, flags, outFlags);
        if (rc == SQLITE_OK && f->real->pMethods) {
            s_self->m_methods = *f->real->pMethods;
            s_self->m_methods.xClose = [](sqlite3_file* x) { return real(x)->pMethods->xClose(real(x)); };
            s_self->m_methods.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
                return real(x)->pMethods->xRead(real(x), b, n, o);
            };
            s_self->m_methods.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
                note(x, "write");
                return real(x)->pMethods->xWrite(real(x), b, n, o);
            };
            s_self->m_methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) {
                note(x, size == 0 ? "truncate" : "cut");
                return real(x)->pMethods->xTruncate(real(x), size);
            };
            s_self->m_methods.xSync = [](sqlite3_file* x, int fl) {
                note(x, "sync");
                return real(x)->pMethods->xSync(real(x), fl);
            };
            s_self->m_methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) {
                return real(x)->pMethods->xFileSize(real(x), size);
            };
            s_self->m_methods.xLock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xLock(real(x), l); };
            s_self->m_methods.xUnlock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xUnlock(real(x), l); };
            s_self->m_methods.xCheckReservedLock = [](sqlite3_file* x, int* out) {
                return real(x)->pMethods->xCheckReservedLock(real(x), out);
            };
            s_self->m_methods.xFileControl = [](sqlite3_file* x, int op, void* arg) {
                return real(x)->pMethods->xFileControl(real(x), op, arg);
            };
            s_self->m_methods.xSectorSize = [](sqlite3_file* x) { return real(x)->pMethods->xSectorSize(real(x)); };
            s_self->m_methods.xDeviceCharacteristics = [](sqlite3_file* x) {
                return real(x)->pMethods->xDeviceCharacteristics(real(x));
            };
            s_self->m_methods.xShmMap = [](sqlite3_file* x, int pg, int sz, int ext, void volatile** p) {
                return real(x)->pMethods->xShmMap(real(x), pg, sz, ext, p);
            };
            s_self->m_methods.xShmLock = [](sqlite3_file* x, int o, int n, int fl) {
                return real(x)->pMethods->xShmLock(real(x), o, n, fl);
            };
            s_self->m_methods.xShmBarrier = [](sqlite3_file* x) { real(x)->pMethods->xShmBarrier(real(x)); };
            s_self->m_methods.xShmUnmap = [](sqlite3_file* x, int del) {
                return real(x)->pMethods->xShmUnmap(real(x), del);
            };
            s_self->m_methods.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) {
                return real(x)->pMethods->xFetch(real(x), o, n, p);
            };
            s_self->m_methods.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) {
                return real(x)->pMethods->xUnfetch(real(x), o, p);
            };
            f->base.pMethods = &s_self->m_methods;
        }
        return rc;
    }

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    sqlite3_io_methods m_methods{};
    static inline FileRecorder* s_self = nullptr;
};

off_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<off_t>(n);
}

// The Coin of the save as the bare database file holds it, its write-ahead journal left out.
int coinInTheFileAlone(const std::string& path) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + path + "?immutable=1";
    int coin = -1;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT data FROM UserData WHERE id=1;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
            std::vector<uint8_t> data(p, p + sqlite3_column_bytes(st, 0));
            c_DataFile::Unscramble(data.data(), data.size());
            c_UserData u;
            u.Init();
            if (data.size() > 4 && u.ParseXML(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size() - 4)))
                coin = u.Coin;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return coin;
}

}  // namespace

using DurabilityTest = SaveTest;

TEST_F(DurabilityTest, TheFileAloneHoldsTheSaveWhileAnotherConnectionIsOpen) {
    user->SaveUserData();
    // A new file is made with the write-ahead journal, which its header records.
    std::vector<uint8_t> header(20);
    std::ifstream(dbPath(), std::ios::binary).read(reinterpret_cast<char*>(header.data()), 20);
    EXPECT_EQ(header[18], 2) << "write version: write-ahead journal";
    EXPECT_EQ(header[19], 2) << "read version: write-ahead journal";

    // Another process reading the save keeps the journal file from going when the game closes.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM UserData;", nullptr, nullptr, nullptr), SQLITE_OK);
    user->Coin = 4242;
    user->SaveUserData();
    EXPECT_EQ(sizeOf(dbPath() + "-wal"), 0) << "the journal is folded back and emptied";
    EXPECT_EQ(coinInTheFileAlone(dbPath()), 4242);
    sqlite3_close(other);
}

// A reader in the middle of a read keeps the journal from being folded back: the save must still
// be on the disk when it returns, which only a sync of the journal at the commit gives.
TEST_F(DurabilityTest, ASaveIsSyncedWhenItReturnsEvenWhenTheJournalCannotBeFoldedBack) {
    user->SaveUserData();
    FileRecorder recorder;
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM UserData;", nullptr, nullptr, nullptr), SQLITE_OK);
    recorder.events.clear();
    user->Coin = 31;
    user->SaveUserData();
    EXPECT_EQ(saves(), 2u);
    EXPECT_TRUE(recorder.syncedAfterLastWrite("wal"));
    EXPECT_GT(sizeOf(dbPath() + "-wal"), 0);  // the fold-back had to wait
    sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    // The next save, with nobody reading, folds it back: the file written and synced, the journal
    // emptied.
    recorder.events.clear();
    user->SaveUserData();
    EXPECT_TRUE(recorder.syncedAfterLastWrite("db"));
    EXPECT_EQ(coinInTheFileAlone(dbPath()), 31);
}
