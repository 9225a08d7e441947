// Cost of writing and reading the whole save, against the least any save of the same row must cost.
//
// The state: a new game with 30 % of the explored cells set, 20 map pins, counts in every table.
// The save folder is a fresh folder next to the build (a real disk, not a memory file system).
//
// The subjects, each timed beside its baselines in the same iterations (subject, then baselines,
// one after the other, so all see the same machine at the same moment):
//   BM_SaveUserData   c_UserData::SaveUserData(): the validity check, the XML, the scramble, the
//                     SQLite work of the save and the table check. Its baselines:
//                     - the SQLite limit: one connection, journal_mode=WAL and synchronous=FULL, one
//                       transaction replacing row 1 with two ready blobs of the save's sizes (the
//                       scrambled text and the 461,952-byte block), the journal folded back
//                       (wal_checkpoint(TRUNCATE)), close. No XML, no scramble, no checks;
//                     - one fsync'd write: the same bytes in one write() to a plain file, fsync,
//                       close: what storing them durably costs without a database.
//   BM_LoadUserData   c_UserData::LoadUserData() on an object fresh from Init: the read, the
//                     unscramble, the XML, the load repairs and the range repairs. Its baseline,
//                     the load limit: one connection, the two blobs read and copied out, the same
//                     pragmas and checkpoint, close.
//   ratio_to_limit, ratio_to_write: the median of the subject's times over the median of the
//   baseline's.
//
// Our own share of a save, in CPU time (what BM_SaveUserData adds to the limit besides the table
// check), and of a load:
//   BM_OwnWorkSave    the validity check, GenerateXML and the scramble; its label gives the share
//                     of the median wall time of a save, in per cent.
//   BM_OwnWorkLoad    unscramble, ParseXML, the repairs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/c_DataFile.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string g_dir;
std::unique_ptr<c_UserData> g_user;
std::vector<uint8_t> g_dataBlob;  // a scrambled text of the save's length, and its seed
std::vector<uint8_t> g_rowBytes;  // the data blob and the block, one after the other
double g_saveMedian = 0;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double threadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void setUp() {
    g_dir = std::filesystem::current_path().string() + "/bench-save-folder";
    std::filesystem::remove_all(g_dir);
    std::filesystem::create_directories(g_dir);
    vx::FileUtils::instance().setAssetRoot(VANTOR_SOURCE_DIR "/tests/data/save/assets");
    vx::FileUtils::instance().setWritablePath(g_dir);
    g_user = std::make_unique<c_UserData>();
    c_UserData& u = *g_user;
    u.Init();
    g_UserData = &u;
    u.IntroCompleted = true;
    std::mt19937 random(7);
    BigData& b = u.m_BigData;
    for (auto& row : b.m_DiscoveredMaps)
        for (uint8_t& cell : row) cell = random() % 10 < 3;
    for (uint8_t& cell : b.m_DiscoveredMainMap) cell = random() % 10 < 3;
    for (int i = 0; i < BigData::kObjects; ++i) {
        b.m_NbCreated[i] = static_cast<int16_t>(random() % 50);
        b.m_NbGathered[i] = static_cast<int16_t>(random() % 500);
        b.m_NbInventory[i] = static_cast<int16_t>(random() % 30) - 1;
    }
    for (int i = 0; i < BigData::kSpawns; ++i) b.m_SpawnObjects[i] = {uint8_t(i % 180), uint8_t(i / 180), 1, 0, 300};
    for (int i = 0; i < 20; ++i) u.MiniMapPins.push_back({i * 3, i * 2, i % 5, "pin number " + std::to_string(i)});
    int n = 0;
    std::unique_ptr<char[]> xml(u.GenerateXML(n));
    g_dataBlob.assign(xml.get(), xml.get() + n);
    for (int i = 0; i < 4; ++i) g_dataBlob.push_back(static_cast<uint8_t>(1234 >> (8 * i)));
    c_DataFile::Scramble(g_dataBlob.data(), static_cast<size_t>(n), 1234);
    g_rowBytes = g_dataBlob;
    const auto* block = reinterpret_cast<const uint8_t*>(&u.m_BigData);
    g_rowBytes.insert(g_rowBytes.end(), block, block + sizeof(BigData));
    u.SaveUserData();  // the file exists, as after any first start
}

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void saveLimit() {
    sqlite3* db = nullptr;
    sqlite3_open_v2((g_dir + "/save.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "REPLACE into UserData (id,data,bigdata,date) values(1,?,?,DateTime('now'));", -1, &st,
                       nullptr);
    sqlite3_bind_blob(st, 1, g_dataBlob.data(), static_cast<int>(g_dataBlob.size()), SQLITE_STATIC);
    sqlite3_bind_blob(st, 2, &g_user->m_BigData, static_cast<int>(sizeof(BigData)), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "the limit's write failed\n");
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

void loadLimit(std::vector<uint8_t>& data, std::vector<uint8_t>& big) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((g_dir + "/save.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (const char* sql : {"SELECT data FROM UserData;", "SELECT bigdata FROM UserData;"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
            std::vector<uint8_t>& out = sql[7] == 'd' ? data : big;
            out.assign(p, p + sqlite3_column_bytes(st, 0));
        }
        sqlite3_finalize(st);
    }
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

// The same bytes stored durably the plainest way.
void fsyncWrite() {
    const int fd = ::open((g_dir + "/row.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (::write(fd, g_rowBytes.data(), g_rowBytes.size()) != static_cast<ssize_t>(g_rowBytes.size()))
        std::fprintf(stderr, "the plain write failed\n");
    ::fsync(fd);
    ::close(fd);
}

template <typename F>
double timed(F f) {
    const auto t0 = Clock::now();
    f();
    return seconds(Clock::now() - t0);
}

void BM_SaveUserData(benchmark::State& state) {
    std::vector<double> saves, limits, writes;
    for (auto _ : state) {
        saves.push_back(timed([] { g_user->SaveUserData(); }));
        limits.push_back(timed(saveLimit));
        writes.push_back(timed(fsyncWrite));
    }
    g_saveMedian = median(saves);
    const double limit = median(limits), write = median(writes);
    state.counters["save_ms"] = g_saveMedian * 1e3;
    state.counters["limit_ms"] = limit * 1e3;
    state.counters["write_ms"] = write * 1e3;
    state.counters["ratio_to_limit"] = limit > 0 ? g_saveMedian / limit : 0;
    state.counters["ratio_to_write"] = write > 0 ? g_saveMedian / write : 0;
}

void BM_LoadUserData(benchmark::State& state) {
    std::vector<uint8_t> data, big;
    std::vector<double> loads, limits;
    for (auto _ : state) {
        state.PauseTiming();
        auto u = std::make_unique<c_UserData>();
        u->Init();
        state.ResumeTiming();
        loads.push_back(timed([&] { u->LoadUserData(); }));
        benchmark::DoNotOptimize(u->Coin);
        limits.push_back(timed([&] { loadLimit(data, big); }));
    }
    const double load = median(loads), limit = median(limits);
    state.counters["load_ms"] = load * 1e3;
    state.counters["limit_ms"] = limit * 1e3;
    state.counters["ratio_to_limit"] = limit > 0 ? load / limit : 0;
}

void BM_OwnWorkSave(benchmark::State& state) {
    std::vector<double> cpu;
    for (auto _ : state) {
        const double c0 = threadCpu();
        bool valid = g_user->ValidUserData(g_user.get());
        int n = 0;
        std::unique_ptr<char[]> xml(g_user->GenerateXML(n));
        std::vector<uint8_t> blob(xml.get(), xml.get() + n);
        blob.resize(blob.size() + 4);
        c_DataFile::Scramble(blob.data(), static_cast<size_t>(n), 4321);
        benchmark::DoNotOptimize(valid);
        benchmark::DoNotOptimize(blob.data());
        cpu.push_back(threadCpu() - c0);
    }
    const double m = median(cpu);
    state.counters["cpu_us"] = m * 1e6;
    // A label, not a counter: counters print small values with SI prefixes ("2.98m").
    if (g_saveMedian > 0) {
        char label[96];
        std::snprintf(label, sizeof label, "own work %.2f %% of a save of %.2f ms", 100.0 * m / g_saveMedian,
                      g_saveMedian * 1e3);
        state.SetLabel(label);
    }
}

void BM_OwnWorkLoad(benchmark::State& state) {
    std::vector<double> cpu;
    for (auto _ : state) {
        state.PauseTiming();
        auto u = std::make_unique<c_UserData>();
        u->Init();
        std::vector<uint8_t> blob = g_dataBlob;
        state.ResumeTiming();
        const double c0 = threadCpu();
        c_DataFile::Unscramble(blob.data(), blob.size());
        u->ParseXML(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size() - 4));
        std::memcpy(&u->m_BigData, &g_user->m_BigData, sizeof(BigData));
        u->RepairLoadedState(true);
        cpu.push_back(threadCpu() - c0);
        benchmark::DoNotOptimize(u->Coin);
    }
    state.counters["cpu_us"] = median(cpu) * 1e6;
}

// Time and CPU columns of the save and load include their baselines; the counters tell them apart.
BENCHMARK(BM_SaveUserData)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadUserData)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OwnWorkSave)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OwnWorkLoad)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setUp();
    for (int i = 0; i < 5; ++i) saveLimit();  // warm the file and the caches
    std::printf("save_user_data: a row of %zu + %zu bytes\n", g_dataBlob.size(), sizeof(BigData));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_UserData = nullptr;
    g_user.reset();
    std::filesystem::remove_all(g_dir);
    return 0;
}
