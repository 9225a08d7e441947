// The save record loader, through the real file: the input becomes save.db, either as the whole
// file (first byte even) or as the two blobs of a well-formed row (first byte odd: a 16-bit length
// of the data blob, the data blob, then the bigdata blob). Loading must never crash and a loaded
// state must pass the validity check.
//
// Two more bits of the first byte of a row let small inputs reach a loaded state: bit 1, the data
// blob is the plain save text and its 4-byte seed, scrambled here as a save writes it; bit 2, the
// bigdata blob is laid over a new-game block, so that it has the stored size.
//
// The folder is in memory (tmpfs) where there is one and is reused from run to run, save.db written
// over in place; a row is made in an in-memory database kept from run to run, and written out as
// its file image. A database file on a disk, made anew and synced for every input, kept the loader
// to a few hundred runs a second, and far fewer while other work used the disk.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "base/Log.h"
#include "core/c_DataFile.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

std::string folder() {
    static std::string dir = [] {
        std::string d = newScratchFolder("save");
        vx::FileUtils::instance().setWritablePath(d);
        if (const char* assets = std::getenv("VANTOR_FUZZ_ASSETS")) vx::FileUtils::instance().setAssetRoot(assets);
        vx::setLogLevel(vx::LogLevel::Error);
        return d;
    }();
    return dir;
}

// Writes the file over the one there (its pages are already in memory), cut to the new size.
bool writeFile(const std::string& path, const uint8_t* bytes, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// The save table in an in-memory database, made once; each input replaces row 1 and writes the
// database's file image.
class RowImage {
public:
    // `shrink`: free pages are given back, so that the image of a small row after a large one is
    // small (rows of the stored size need not pay for it).
    RowImage(const char* name, bool shrink) {
        const std::string uri = std::string("file:") + name + "?vfs=memdb";
        sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
        if (shrink) sqlite3_exec(m_db, "PRAGMA auto_vacuum=FULL;", nullptr, nullptr, nullptr);
        // Nothing to roll back to: the image is written out whole after each row.
        sqlite3_exec(m_db, "PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db,
                     "CREATE TABLE 'UserData' ('id' INTEGER NOT NULL,'data' BLOB NULL,'bigdata' BLOB NULL, 'date' "
                     "DATETIME NULL, PRIMARY KEY('id'));",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "REPLACE INTO UserData (id,data,bigdata) values(1,?,?);", -1, &m_replace, nullptr);
    }

    bool write(const std::string& path, const uint8_t* data, size_t dataSize, const uint8_t* big, size_t bigSize) {
        // A zero-length blob stays a blob: a null pointer would bind NULL.
        static const uint8_t kNone = 0;
        sqlite3_bind_blob(m_replace, 1, dataSize ? data : &kNone, static_cast<int>(dataSize), SQLITE_STATIC);
        // The block is written into the row's pages where it lies, rather than built into the row.
        sqlite3_bind_zeroblob(m_replace, 2, static_cast<int>(bigSize));
        sqlite3_step(m_replace);
        sqlite3_reset(m_replace);
        sqlite3_clear_bindings(m_replace);
        if (bigSize) {
            sqlite3_blob* blob = nullptr;
            if (sqlite3_blob_open(m_db, "main", "UserData", "bigdata", 1, 1, &blob) == SQLITE_OK)
                sqlite3_blob_write(blob, big, static_cast<int>(bigSize), 0);
            sqlite3_blob_close(blob);
        }
        // The image as the database holds it, else a copy.
        sqlite3_int64 size = 0;
        unsigned char* copy = nullptr;
        const unsigned char* image = sqlite3_serialize(m_db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
        if (!image) image = copy = sqlite3_serialize(m_db, "main", &size, 0);
        if (!image) return false;
        const bool ok = writeFile(path, image, static_cast<size_t>(size));
        sqlite3_free(copy);
        return ok;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_replace = nullptr;
};

// The world block of a new game with the start of a bigdata blob laid over it. The buffer is kept
// from input to input, and what the last one laid over it is put back first.
class BlockOverlay {
public:
    BlockOverlay() {
        auto user = std::make_unique<c_UserData>();
        user->Init();
        const auto* p = reinterpret_cast<const uint8_t*>(&user->m_BigData);
        m_newGame.assign(p, p + sizeof(BigData));
        m_block = m_newGame;
    }
    const std::vector<uint8_t>& lay(const uint8_t* big, size_t size) {
        std::copy_n(m_newGame.begin(), m_laid, m_block.begin());
        m_laid = std::min(size, m_block.size());
        std::copy_n(big, m_laid, m_block.begin());
        return m_block;
    }

private:
    std::vector<uint8_t> m_newGame, m_block;
    size_t m_laid = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const std::string dir = folder();
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != "save.db") std::filesystem::remove_all(e.path());
    const std::string path = dir + "/save.db";
    const uint8_t mode = data[0];
    if (mode % 2 == 0) {
        writeFile(path, data + 1, size - 1);
    } else {
        if (size < 3) return 0;
        // Rows of any size, and rows over a block of the stored size.
        static RowImage rows("vantor-fuzz-row", true);
        static RowImage blockRows("vantor-fuzz-block-row", false);
        static BlockOverlay overlay;
        const size_t n = std::min<size_t>(static_cast<size_t>(data[1] | data[2] << 8), size - 3);
        std::vector<uint8_t> text(data + 3, data + 3 + n);
        if (mode & 2) c_DataFile::Unscramble(text.data(), text.size());
        const uint8_t* big = data + 3 + n;
        size_t bigSize = size - 3 - n;
        if (mode & 4) {
            const std::vector<uint8_t>& block = overlay.lay(big, bigSize);
            big = block.data();
            bigSize = block.size();
        }
        (mode & 4 ? blockRows : rows).write(path, text.data(), text.size(), big, bigSize);
    }
    vx::Journal::clearAll();
    c_UserData user;
    user.Init();
    g_UserData = &user;
    user.LoadUserData();
    if (vx::Journal::get("save").contains("loaded") && !user.ValidUserData(&user) &&
        std::getenv("VANTOR_FUZZ_ASSETS"))
        __builtin_trap();
    g_UserData = nullptr;
    return 0;
}
