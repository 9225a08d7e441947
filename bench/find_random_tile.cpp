// Cost of choosing random tiles for the monster spawns of the outside map when no tile is free, the
// case in which every call goes through its random draws and its full scan, against a bare loop
// over the cells comparing their names.
//
// The map: 180 x 180 cells over 40 common tile images, with 3 rare tile names on 60 or 61 cells each;
// every rare cell holds an object, so none qualifies. 300 monster spawns place at random on the
// three rare names. The player stands in the middle of the map.
//
//   BM_FindRandomTile  each iteration asks c_Map::FindRandomTile once for each of the 300 spawns
//                      (100 random draws, the scan of the cells of the three names, the last pass
//                      beside the player), then does the same scan the plainest way: for each
//                      spawn, one loop over all cells comparing each cell's name with the three
//                      names and collecting the free ones (the limit); both are timed.
//
// ratio_to_limit: the median time of the 300 calls over the median time of the 300 bare loops.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/c_GameFrameworkLinks.h"
#include "base/Director.h"
#include "core/c_FrameworkLinks.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "platform/FileUtils.h"
#include "player/c_Player.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 180;
constexpr int kImages = 40;
constexpr int kRareCells = 181;
constexpr int kSpawns = 300;
const char* const kSheet = VANTOR_ASSET_DIR "/tolm_res/demo0.plist";
const std::vector<std::string> kRare = {"tile_700", "tile_701", "tile_702"};

std::string mapText() {
    std::string s = "<root><MapInfo id=\"0\" Type=\"Outside\"/><tiles sizeX=\"" + std::to_string(kSide) +
                    "\" sizeY=\"" + std::to_string(kSide) + "\">";
    s.reserve(static_cast<size_t>(kSide) * kSide * 48);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int cell = x + y * kSide;
            // The rare names on cells spread over the map.
            const int rare = cell % 179 == 17 ? (cell / 179) % 3 : -1;
            const int image = rare >= 0 ? 700 + rare : 100 + (x * 7 + y * 13) % kImages;
            s += "<tile name=\"tile_" + std::to_string(image) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                 std::to_string(y) + "\"/>";
        }
    return s + "</tiles></root>";
}

// The map's images as one frame of the demo sheet each.
bool addFrames() {
    auto& cache = vx::SpriteFrameCache::instance();
    if (!cache.addSpriteFramesWithFile(kSheet)) return false;
    vx::SpriteFrame* still = cache.getSpriteFrameByName("grass.png");
    if (!still) return false;
    for (int i = 0; i < kImages; ++i) cache.addSpriteFrame(still, std::to_string(100 + i) + ".png");
    for (int i = 0; i < 3; ++i) cache.addSpriteFrame(still, std::to_string(700 + i) + ".png");
    cache.addSpriteFrame(still, "rock.png");
    return true;
}

// The limit: every cell's name compared with the names, the free ones collected.
size_t bareScan(const c_Map& map, const std::vector<std::string>& names, std::vector<int>& found) {
    found.clear();
    for (int c = 0; c < map.sizeX; ++c)
        for (int r = 0; r < map.sizeY; ++r) {
            const c_Tile* t = map.tiles[static_cast<size_t>(c + r * map.sizeX)];
            for (const std::string& n : names)
                if (t->getName() == n && !t->m_Object && !t->m_Monster) found.push_back(c * map.sizeY + r);
        }
    return found.size();
}

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

c_Map* g_map = nullptr;
std::vector<c_MonsterList*> g_types;

void BM_FindRandomTile(benchmark::State& state) {
    std::vector<double> subject, limit;
    std::vector<int> found;
    size_t placed = 0, free = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int s = 0; s < kSpawns; ++s) {
            int c = 0, r = 0;
            placed += g_map->FindRandomTile(g_types[static_cast<size_t>(s % 3)]->m_Tiles, c, r, false, 0, 0, 0, 0,
                                            g_types[static_cast<size_t>(s % 3)]->id, true);
        }
        const auto t1 = Clock::now();
        for (int s = 0; s < kSpawns; ++s) free += bareScan(*g_map, g_types[static_cast<size_t>(s % 3)]->m_Tiles, found);
        const auto t2 = Clock::now();
        subject.push_back(std::chrono::duration<double>(t1 - t0).count());
        limit.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    if (placed != 0 || free != 0) state.SkipWithError("a tile was free");
    const double a = median(subject), b = median(limit);
    state.counters["ratio_to_limit"] = b > 0 ? a / b : 0;
    state.counters["calls_ms"] = a * 1e3;
    state.counters["limit_ms"] = b * 1e3;
    state.counters["per_call_us"] = a * 1e6 / kSpawns;
}
BENCHMARK(BM_FindRandomTile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string dir = (fs::temp_directory_path() / ("vantor_bench_tile_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    vx::FileUtils::instance().setAssetRoot(dir);
    vx::FileUtils::instance().setWritablePath(dir);
    vx::Director::getInstance();
    if (!addFrames()) {
        std::fprintf(stderr, "find_random_tile: the demo sheet %s is missing\n", kSheet);
        return 1;
    }
    auto* user = new c_UserData();
    user->Init();
    g_UserData = user;
    auto* game = new c_Game("game");
    g_Game = game;
    c_GameFrameworkLinks links;
    c_FrameworkLinks::setCurrent(&links);
    auto* player = new c_Player();
    g_Player = player;

    auto* rock = new c_ObjectList(11);
    rock->Init("rock", "", "rock", -1, 0, false, -1, -1, false, false, false, "", 0);
    game->m_Objects.try_emplace(11, rock);
    for (int i = 0; i < 3; ++i) {
        auto* t = new c_MonsterList(i + 1);
        t->m_Tiles = kRare;
        game->m_Monsters.try_emplace(i + 1, t);
        g_types.push_back(t);
    }

    g_map = new c_Map("mainmap");
    if (!g_map->InitWithText(mapText())) {
        std::fprintf(stderr, "find_random_tile: the map was not built\n");
        return 1;
    }
    game->m_CurrentMap = g_map;
    player->SetPlayerPosX(kSide / 2);
    player->SetPlayerPosY(kSide / 2);
    size_t rare = 0;
    for (int c = 0; c < kSide; ++c)
        for (int r = 0; r < kSide; ++r) {
            const std::string& name = g_map->TileAt(c, r)->getName();
            if (std::find(kRare.begin(), kRare.end(), name) == kRare.end()) continue;
            g_map->CreateNewObject(nullptr, rock, c, r, 1);
            ++rare;
        }
    std::printf("find_random_tile: %d x %d cells, %zu rare cells (all taken), %d spawns\n", kSide, kSide, rare,
                kSpawns);
    if (rare != kRareCells) std::printf("find_random_tile: expected %d rare cells\n", kRareCells);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    game->m_CurrentMap = nullptr;
    g_map->release();
    delete player;
    g_Player = nullptr;
    c_FrameworkLinks::setCurrent(nullptr);
    game->release();
    g_Game = nullptr;
    g_UserData = nullptr;
    delete user;
    vx::Director::destroyInstance();
    fs::remove_all(dir);
    return 0;
}
