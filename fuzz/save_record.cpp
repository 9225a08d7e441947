// The save record loader, through the real file: the input becomes save.db, either as the whole
// file (first byte even) or as the two blobs of a well-formed row (first byte odd: a 16-bit length
// of the data blob, the data blob, then the bigdata blob). Loading must never crash and a loaded
// state must pass the validity check.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

std::string folder() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/vantor-fuzz-save-XXXXXX";
        std::string d = mkdtemp(tmpl);
        vx::FileUtils::instance().setWritablePath(d);
        if (const char* assets = std::getenv("VANTOR_FUZZ_ASSETS")) vx::FileUtils::instance().setAssetRoot(assets);
        vx::setLogLevel(vx::LogLevel::Error);
        return d;
    }();
    return dir;
}

void writeRow(const std::string& path, const uint8_t* data, size_t dataSize, const uint8_t* big, size_t bigSize) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(db,
                     "CREATE TABLE 'UserData' ('id' INTEGER NOT NULL,'data' BLOB NULL,'bigdata' BLOB NULL, 'date' "
                     "DATETIME NULL, PRIMARY KEY('id'));",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT INTO UserData (id,data,bigdata) values(1,?,?);", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_blob(st, 1, data, static_cast<int>(dataSize), SQLITE_STATIC);
            sqlite3_bind_blob(st, 2, big, static_cast<int>(bigSize), SQLITE_STATIC);
            sqlite3_step(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const std::string dir = folder();
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    const std::string path = dir + "/save.db";
    if (data[0] % 2 == 0) {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data + 1, 1, size - 1, f);
            std::fclose(f);
        }
    } else {
        if (size < 3) return 0;
        size_t n = std::min<size_t>(static_cast<size_t>(data[1] | data[2] << 8), size - 3);
        writeRow(path, data + 3, n, data + 3 + n, size - 3 - n);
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
