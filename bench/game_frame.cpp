// Cost of the gameplay scene's frame and of its map switch on a full-size world, each against the
// plainest form of the same work.
//
// The world, written at start into a fresh asset folder beside the build's sheets, sounds and fonts
// (a folder in the current directory: the save is written to a real disk):
// - the main map, 180 x 180 cells of the demo's tiles with paths and rocks, a layer-2 tile on 10 % of
//   the cells, 500 condition tiles (a third of their conditions set), 100 NPCs standing on it;
// - 1,000 object spawns and 600 monster spawns on the main map (three monster types), every one of
//   them placed when the scene is built;
// - an inner map of 60 x 60 cells with 300 condition tiles.
// The player walks a loop of 20 x 10 tiles on the main map, 3,600 frames at 1/60 s.
//
//   BM_GameFrame  c_GameScene::update, frame by frame: the clock, the spawn rotation, the death
//                 checks, the exit test, the map's frame (the player's walk and the camera, the view
//                 window as the player changes tiles), the HUD and the hour changes. Timed beside it,
//                 in the same frame: the bare loop, the frame's data walked in plain arrays (the
//                 timers of the spawn buckets the rotation visits that frame counted down, the view's
//                 cells read). p50 and p99 of each; ratio_p50 = frame p50 over loop p50.
//   BM_MapSwitch  the frame of the switch at full black, into the inner map and back out to the
//                 resident main map, 20 round trips: the new map built from its file and checked,
//                 the old one torn down, the player made anew, the spawn points placed again, the
//                 view, the story's events and the save (the XML, the scramble, one SQLite
//                 transaction with its fsync). Timed beside each, in the same iteration: the
//                 libraries alone, the inner map's file parsed by the XML reader and one SQLite
//                 transaction replacing a row with two blobs of the save's sizes.
//
// Targets: frame p99 at most 1.67 ms (a tenth of a 60 Hz frame); the switch into the inner map, save
// included, at most 100 ms.
#include <benchmark/benchmark.h>

#include "BenchText.h"
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "app/c_GameScene.h"
#include "app/c_Registrations.h"
#include "base/Director.h"
#include "core/Scales.h"
#include "core/c_DataFile.h"
#include "core/c_Resources.h"
#include "core/c_Sound.h"
#include "platform/FileUtils.h"
#include "player/c_Player.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 180;
constexpr int kInner = 60;
constexpr int kObjectSpawns = 1000;
constexpr int kMonsterSpawns = 600;
constexpr int kNPCs = 100;
constexpr int kFrames = 3600;
constexpr float kDt = 1.0f / 60.0f;

std::string g_dir;
std::string g_innerText;

// Grass, a path every eighth row and column, a rock now and then away from the walking loop.
const char* cellOf(int x, int y) {
    if (x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1) return "tile_107\" block=\"1";
    if (x % 8 == 0 || y % 8 == 0) return "tile_103";
    if ((x * 7 + y * 13) % 37 == 0 && (x < 36 || x > 64 || y < 36 || y > 54)) return "tile_108\" block=\"1";
    return (x + y) % 5 == 0 ? "tile_101" : "tile_100";
}

std::string mainMap() {
    Text t;
    t.add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n");
    t.add(" <MapInfo id=\"0\" Type=\"Outside\" VolumeDay=\"60\" VolumeNight=\"50\" MusicDay=\"music_1\" "
          "MusicNight=\"music_2\">\n  <MusicDay name=\"music_1\" Type=\"Ground\" topleftX=\"0\" topleftY=\"0\" "
          "bottomrightX=\"180\" bottomrightY=\"180\" Volume=\"0\"/>\n </MapInfo>\n");
    t.add(" <tiles sizeX=\"%d\" sizeY=\"%d\">\n", kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) t.add("  <tile name=\"%s\" x=\"%d\" y=\"%d\"/>\n", cellOf(x, y), x, y);
    t.add(" </tiles>\n <layer2>\n");
    for (int i = 0; i < kSide * kSide / 10; ++i) {
        const int cell = (i * 10 + i % 7) % (kSide * kSide);
        t.add("  <tile name=\"tile_%d\" posX=\"%d\" posY=\"%d\"/>\n", 110 + i % 8, cell % kSide, cell / kSide);
    }
    t.add(" </layer2>\n <conditions>\n");
    for (int i = 0; i < 500; ++i) {
        const int cell = (i * 61) % (kSide * kSide);
        t.add("  <tile name=\"tile_%d\" posX=\"%d\" posY=\"%d\" condition=\"%d\"/>\n", 100 + i % 8, cell % kSide,
              cell / kSide, 100 + (i * 7) % 600);
    }
    t.add(" </conditions>\n <transitions/>\n <NPCs>\n");
    for (int i = 0; i < kNPCs; ++i)
        t.add("  <NPC x=\"%d\" y=\"%d\" id=\"%d\"/>\n", 5 + (i * 17) % 170, 60 + (i * 31) % 110, i);
    t.add(" </NPCs>\n</root>\n");
    return t.s;
}

std::string innerMap() {
    Text t;
    t.add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n");
    t.add(" <MapInfo id=\"160\" Type=\"Inside\" VolumeDay=\"60\" MusicDay=\"music_7\"/>\n");
    t.add(" <tiles sizeX=\"%d\" sizeY=\"%d\">\n", kInner, kInner);
    for (int y = 0; y < kInner; ++y)
        for (int x = 0; x < kInner; ++x)
            t.add("  <tile name=\"tile_%d\" x=\"%d\" y=\"%d\"%s/>\n", x == 0 || y == 0 ? 131 : 130, x, y,
                  x == 0 || y == 0 ? " block=\"1\"" : "");
    t.add(" </tiles>\n <conditions>\n");
    for (int i = 0; i < 300; ++i)
        t.add("  <tile name=\"tile_%d\" posX=\"%d\" posY=\"%d\" condition=\"%d\"/>\n", 130 + i % 9,
              1 + (i * 7) % (kInner - 1), 1 + (i * 11) % (kInner - 1), 100 + (i * 3) % 600);
    t.add(" </conditions>\n <transitions>\n  <transition x=\"30\" y=\"59\" name=\"mainmap\" leadToX=\"50\" "
          "leadToY=\"45\"/>\n </transitions>\n</root>\n");
    return t.s;
}

std::string catalogues(std::string& monsters, std::string& npcs) {
    Text o;
    o.add("<root><Objects><Object id=\"11\" Resource=\"item_11\" Label=\"obj_11\" Type=\"0\" Max=\"-1\"/>"
          "<Object id=\"43\" Resource=\"item_43\" Label=\"obj_43\" Type=\"0\" Max=\"-1\" block=\"true\"/></Objects>"
          "<Spawns map=\"mainmap\">");
    for (int i = 0; i < kObjectSpawns; ++i)
        o.add("<Spawn id=\"%d\" ObjectId=\"%d\" timer=\"90\" posX=\"%d\" posY=\"%d\"/>", 100 + i, i % 2 ? 11 : 43,
              70 + i % 100, 60 + i / 100 * 3);
    o.add("</Spawns></root>");
    Text m;
    m.add("<root><Monsters>");
    for (int k = 1; k <= 3; ++k)
        m.add("<Monster id=\"%d\" Resource=\"mon_slime\" MovementResource=\"mon_slime_move\" Label=\"mon_%d\" "
              "Level=\"1\" HP=\"0\" Damage=\"0\" Coin=\"1\" Speed=\"2\" animationSpeed=\"0.2\"><tilePossible "
              "id=\"tile_100\"/></Monster>",
              k, k);
    m.add("</Monsters><Spawns map=\"mainmap\">");
    for (int i = 0; i < kMonsterSpawns; ++i)
        m.add("<Spawn id=\"%d\" MonsterId=\"%d\" timer=\"120\" posX=\"%d\" posY=\"%d\"/>", 2000 + i, 1 + i % 3,
              5 + i % 60, 100 + i / 60 * 5);
    m.add("</Spawns></root>");
    monsters = m.s;
    Text n;
    n.add("<root><Quests/><NPCs>");
    for (int i = 0; i < kNPCs; ++i)
        n.add("<NPC id=\"%d\" Resource=\"npc_tobin\" Name=\"npc_1\" Bubble=\"right\" MapID=\"0\"/>", i);
    n.add("</NPCs></root>");
    npcs = n.s;
    return o.s;
}

bool write(const std::string& path, const std::string& text) {
    return vx::FileUtils::instance().writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), g_dir + "/" + path);
}

bool setUp() {
    namespace fs = std::filesystem;
    g_dir = (fs::current_path() / "bench-game-frame").string();
    fs::remove_all(g_dir);
    fs::create_directories(g_dir + "/tolm_scenes/tolm_maps");
    fs::create_directories(g_dir + "/save");
    for (const char* shipped : {"tolm_res", "tolm_fonts", "snd"})
        fs::create_directory_symlink(std::string(VANTOR_ASSET_DIR) + "/" + shipped, g_dir + "/" + shipped);
    fs::copy_file(std::string(VANTOR_ASSET_DIR) + "/tolm_scenes/game.data", g_dir + "/tolm_scenes/game.data");
    vx::FileUtils& files = vx::FileUtils::instance();
    files.setAssetRoot(g_dir);
    files.setWritablePath(g_dir + "/save/");
    std::string monsters, npcs;
    const std::string objects = catalogues(monsters, npcs);
    g_innerText = innerMap();
    return write("tolm_scenes/tolm_maps/mainmap.data", mainMap()) && write("tolm_scenes/tolm_maps/inner.data", g_innerText) &&
           write("tolm_scenes/objects.data", objects) && write("tolm_scenes/monsters.data", monsters) &&
           write("tolm_scenes/NPC.data", npcs);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

c_GameScene* buildScene() {
    c_GameScene* game = c_GameScene::create("game");
    game->retain();
    g_Game = game;
    game->init();
    game->SetActive(true);
    return game;
}

// The bare loop of a frame: the timers of the spawn buckets the rotation visits counted down, and
// the view's cells read, in plain arrays.
struct Plain {
    std::vector<float> objectTimers = std::vector<float>(kObjectSpawns, 50);
    std::vector<float> monsterTimers = std::vector<float>(kMonsterSpawns, 50);
    std::vector<int> cells = std::vector<int>(kSide * kSide, 1);
    int frame = 0;
    int run(int px, int py) {
        ++frame;
        for (int i = frame % 9; i < kObjectSpawns; i += 9) objectTimers[static_cast<size_t>(i)] -= kDt * 10;
        for (int i = frame % 10; i < kMonsterSpawns; i += 10) monsterTimers[static_cast<size_t>(i)] -= kDt * 10;
        int sum = 0;
        for (int y = std::max(0, py - 8); y < std::min(kSide, py + 8); ++y)
            for (int x = std::max(0, px - 12); x < std::min(kSide, px + 12); ++x)
                sum += cells[static_cast<size_t>(x + y * kSide)];
        return sum;
    }
};

// The player's loop: right 20, down 10, left 20, up 10, from (40,40). A step under way goes on into
// the next as it ends, so the key is chosen for the tile being walked to.
void steer(c_Player& p) {
    const float t = static_cast<float>(g_TileSize * g_GlobalScalingGame);
    int x = p.m_PlayerPosX, y = p.m_PlayerPosY;
    if (p.m_Moving) {
        const float ox = p.m_PixelPosX - static_cast<float>(x) * t, oy = p.m_PixelPosY - static_cast<float>(y) * t;
        x += ox > 0 ? 1 : ox < 0 ? -1 : 0;
        y += oy > 0 ? 1 : oy < 0 ? -1 : 0;
    }
    float dx = 0, dy = 0;
    if (y == 40 && x < 60)
        dx = 1;
    else if (x == 60 && y < 50)
        dy = 1;
    else if (y == 50 && x > 40)
        dx = -1;
    else
        dy = -1;
    p.m_MovingByKey = true;
    p.m_KeyDirectionX = dx;
    p.m_KeyDirectionY = dy;
}

void BM_GameFrame(benchmark::State& state) {
    g_UserData->SetMap("mainmap");
    g_UserData->SetPos(40, 40);
    c_GameScene* game = buildScene();
    Plain plain;
    std::vector<double> frames, loops;
    int tilesWalked = 0, lastX = -1, lastY = -1;
    size_t monsters = 0, objects = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            steer(*g_Player);
            const auto t0 = Clock::now();
            game->update(kDt);
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(plain.run(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY));
            const auto t2 = Clock::now();
            frames.push_back(seconds(t1 - t0));
            loops.push_back(seconds(t2 - t1));
            vx::AutoreleasePool::instance().drain();
            if (g_Player->m_PlayerPosX != lastX || g_Player->m_PlayerPosY != lastY) ++tilesWalked;
            lastX = g_Player->m_PlayerPosX;
            lastY = g_Player->m_PlayerPosY;
        }
    }
    for (auto& bucket : game->m_MainMap->m_MonsterBuckets) monsters += bucket.size();
    for (const c_Tile* t : game->m_MainMap->tiles) objects += t->m_Object != nullptr;
    state.counters["frame_p50_us"] = median(frames) * 1e6;
    state.counters["frame_p99_us"] = percentile(frames, 0.99) * 1e6;
    // The slowest frame: the hourly save falls in the loop once.
    state.counters["frame_max_ms"] = *std::max_element(frames.begin(), frames.end()) * 1e3;
    state.counters["loop_p50_us"] = median(loops) * 1e6;
    state.counters["loop_p99_us"] = percentile(loops, 0.99) * 1e6;
    state.counters["ratio_p50"] = median(loops) > 0 ? median(frames) / median(loops) : 0;
    state.counters["tiles_walked"] = tilesWalked;
    state.counters["monsters"] = static_cast<double>(monsters);
    state.counters["objects"] = static_cast<double>(objects);
    if (monsters < kMonsterSpawns / 2 || objects < kObjectSpawns / 2) state.SkipWithError("the spawns were not placed");
    game->release();
    g_Game = nullptr;
    vx::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// The libraries alone: the inner map's text parsed, one transaction replacing a row of the save's
// sizes.
void libraries(const std::vector<uint8_t>& text, const std::vector<uint8_t>& block) {
    std::vector<char> copy(g_innerText.begin(), g_innerText.end());
    copy.push_back('\0');
    rapidxml::xml_document<> doc;
    doc.parse<0>(copy.data());
    benchmark::DoNotOptimize(doc.first_node());
    sqlite3* db = nullptr;
    sqlite3_open_v2((g_dir + "/save/plain.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "REPLACE into UserData (id,data,bigdata,date) values(1,?,?,DateTime('now'));", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_bind_blob(st, 2, block.data(), static_cast<int>(block.size()), SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Steps frames until the transit's switch; the time of the frame that made it.
double switchFrame(c_GameScene& game) {
    for (int f = 0; f < 200 && game.m_NextMap; ++f) {
        const auto t0 = Clock::now();
        game.update(kDt);
        const auto t1 = Clock::now();
        vx::AutoreleasePool::instance().drain();
        if (!game.m_NextMap) return seconds(t1 - t0);
    }
    return -1;
}

void BM_MapSwitch(benchmark::State& state) {
    g_UserData->SetMap("mainmap");
    g_UserData->SetPos(50, 45);
    c_GameScene* game = buildScene();
    int n = 0;
    std::unique_ptr<char[]> xml(g_UserData->GenerateXML(n));
    const std::vector<uint8_t> text(xml.get(), xml.get() + n + 4);
    const auto* raw = reinterpret_cast<const uint8_t*>(&g_UserData->m_BigData);
    const std::vector<uint8_t> block(raw, raw + sizeof(BigData));
    std::vector<double> into, back, limits;
    // The plain database made once, with the save's page size, as a save file is.
    sqlite3* made = nullptr;
    sqlite3_open_v2((g_dir + "/save/plain.db").c_str(), &made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(made,
                 "PRAGMA page_size=65536; CREATE TABLE IF NOT EXISTS UserData (id INTEGER PRIMARY KEY, data BLOB, "
                 "bigdata BLOB, date DATETIME)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(made);
    for (auto _ : state) {
        for (int trip = 0; trip < 20; ++trip) {
            game->SetTransit("inner", 30, 30, 0.04f);
            into.push_back(switchFrame(*game));
            auto t0 = Clock::now();
            libraries(text, block);
            limits.push_back(seconds(Clock::now() - t0));
            for (int f = 0; f < 30 && game->m_InTransit; ++f) game->update(kDt);
            game->SetTransit("mainmap", 50, 45, 0.04f);
            back.push_back(switchFrame(*game));
            for (int f = 0; f < 30 && game->m_InTransit; ++f) game->update(kDt);
        }
    }
    if (std::count(into.begin(), into.end(), -1.0) || game->m_CurrentMap != game->m_MainMap)
        state.SkipWithError("a switch did not happen");
    state.counters["into_p50_ms"] = median(into) * 1e3;
    state.counters["into_p99_ms"] = percentile(into, 0.99) * 1e3;
    state.counters["back_p50_ms"] = median(back) * 1e3;
    state.counters["back_p99_ms"] = percentile(back, 0.99) * 1e3;
    state.counters["libraries_p50_ms"] = median(limits) * 1e3;
    // The disk's sync sets the tail of both: a slow switch beside a slow baseline is the disk's.
    state.counters["libraries_p99_ms"] = percentile(limits, 0.99) * 1e3;
    state.counters["ratio_p50"] = median(limits) > 0 ? median(into) / median(limits) : 0;
    game->release();
    g_Game = nullptr;
    vx::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_MapSwitch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "game_frame: could not write the world into %s\n", g_dir.c_str());
        return 1;
    }
    vx::Director::getInstance()->setFrameSize(1280, 720);
    g_GlobalScalingInterface = 1;
    g_GlobalScalingGame = 1;
    g_TileSize = 64;
    InstallGameLinks();
    for (const char* sheet : {"main_gameplay0", "tiles0", "npc", "items0", "monsters0", "boy_marche"})
        vx::SpriteFrameCache::instance().addSpriteFramesWithFile(std::string("tolm_res/") + sheet + ".plist");
    g_Resources = new c_Resources();
    g_Sound = new c_Sound();
    g_Sound->Init();
    auto* user = new c_UserData();
    user->Init();
    g_UserData = user;
    user->IntroCompleted = true;
    user->FaceBookLiked = true;
    user->Sexe = 2;
    user->RespawnMap = "inner";
    for (int c = 100; c < 700; c += 3) user->m_BigData.m_Conditions[c] = 1;
    // Every spawn point's object lies on the map and its monster lives, as in a game played a while.
    for (int i = 0; i < kObjectSpawns; ++i)
        user->m_BigData.m_SpawnObjects[100 + i] = {static_cast<uint8_t>(70 + i % 100), static_cast<uint8_t>(60 + i / 100 * 3), 1,
                                                   0, 0};
    for (int i = 0; i < kMonsterSpawns; ++i)
        user->m_BigData.m_SpawnMonsters[2000 + i] = {static_cast<uint8_t>(5 + i % 60), static_cast<uint8_t>(100 + i / 60 * 5),
                                                     1, 0, 0};
    user->SaveUserData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete user;
    g_UserData = nullptr;
    delete g_Sound;
    g_Sound = nullptr;
    delete g_Resources;
    g_Resources = nullptr;
    std::filesystem::remove_all(g_dir);
    return 0;
}
