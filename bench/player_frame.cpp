// Cost of the player's and the HUD's frame on the demo vale with 50 monsters in view, against the
// plainest form of the same work.
//
// The gameplay scene is built on the shipped demo world (its maps, catalogues, sheets and layouts;
// the save in a fresh folder), the hero a boy with every worn piece of the new game, standing in the
// slime meadow by day. Fifty slimes are placed in the view around the walking loop and hold still;
// the player walks a loop of 8 x 4 tiles by key, 3,600 frames at 1/60 s.
//
//   BM_PlayerAndHud  the player's update (the walk, collisions, the layered sprite's animation,
//                    tile entry and exploration) and the HUD's update, frame by frame. Timed beside
//                    them, in the same frame: the bare loop over the same sprites (every node of the
//                    player, the HUD and the fifty monsters, and the cells in view that a step
//                    re-culls: its position moved and put back, its visibility and opacity read).
//                    p50 and p99 of each; ratio_p99 = (player + HUD) p99 over loop p99;
//                    allocs_per_frame = heap allocations made inside the player's and the HUD's
//                    updates (counted by this program's operator new), per frame;
//                    allocs_straight = those made in the frames the hero walks on without turning
//                    (a turn sets every layer's new animation up, and that allocates).
//
// Targets: player and HUD together at most 1 ms p99 and at most 3 times the loop; no allocation in
// a frame of walking on.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/c_GameScene.h"
#include "app/c_Registrations.h"
#include "base/Director.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_Resources.h"
#include "core/c_Sound.h"
#include "game/c_SpawnMonster.h"
#include "platform/FileUtils.h"
#include "player/c_Player.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_Tile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 3600;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kMonsters = 50;
constexpr int kSlime = 1;               // the demo's slime
constexpr int kFirstSpawnId = 5000;     // clear of the demo's spawn ids
// The walking loop in the slime meadow: (kLeft, kTop) to (kLeft + 8, kTop + 4).
constexpr int kLeft = 58, kTop = 24, kWide = 8, kHigh = 4;

std::string g_dir;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

bool onLoop(int x, int y) {
    const bool rows = (y == kTop || y == kTop + kHigh) && x >= kLeft && x <= kLeft + kWide;
    const bool cols = (x == kLeft || x == kLeft + kWide) && y >= kTop && y <= kTop + kHigh;
    return rows || cols;
}

// The loop by key: right along the top, down the right side, left along the bottom, up the left
// side. A step under way goes on into the next as it ends, so the key is chosen for the tile being
// walked to.
void steer(c_Player& p) {
    const float t = static_cast<float>(g_TileSize * g_GlobalScalingGame);
    int x = p.m_PlayerPosX, y = p.m_PlayerPosY;
    if (p.m_Moving) {
        const float ox = p.m_PixelPosX - static_cast<float>(x) * t, oy = p.m_PixelPosY - static_cast<float>(y) * t;
        x += ox > 0 ? 1 : ox < 0 ? -1 : 0;
        y += oy > 0 ? 1 : oy < 0 ? -1 : 0;
    }
    float dx = 0, dy = 0;
    if (y == kTop && x < kLeft + kWide)
        dx = 1;
    else if (x == kLeft + kWide && y < kTop + kHigh)
        dy = 1;
    else if (y == kTop + kHigh && x > kLeft)
        dx = -1;
    else
        dy = -1;
    p.m_MovingByKey = true;
    p.m_KeyDirectionX = dx;
    p.m_KeyDirectionY = dy;
}

// Fifty still slimes on free cells in view of the loop, off its path.
std::vector<c_SpawnMonster*> placeSlimes(c_Map& map) {
    std::vector<c_SpawnMonster*> spawns;
    int id = kFirstSpawnId;
    for (int y = kTop - 4; y <= kTop + kHigh + 4 && spawns.size() < kMonsters; ++y)
        for (int x = kLeft - 6; x <= kLeft + kWide + 6 && spawns.size() < kMonsters; x += 2) {
            if (onLoop(x, y)) continue;
            const c_Tile* t = map.TileAt(x, y);
            if (!t || t->block != 0 || t->m_Object || t->m_Monster) continue;
            auto* s = new c_SpawnMonster(id++);
            s->Init("mainmap", kSlime, x, y, 120, false, true, true, false, 0);
            if (map.CreateNewMonster(s, x, y))
                spawns.push_back(s);
            else
                delete s;
        }
    return spawns;
}

void collect(vx::Node* n, std::vector<vx::Node*>& out) {
    out.push_back(n);
    for (vx::Node* c : n->getChildren()) collect(c, out);
}

// The bare loop: each node's position moved and put back, its visibility and opacity read.
int plainFrame(const std::vector<vx::Node*>& nodes, float dx) {
    int shown = 0;
    for (vx::Node* n : nodes) {
        const vx::Vec2 p = n->getPosition();
        n->setPosition(p.x + dx, p.y);
        n->setPosition(p.x, p.y);
        shown += n->isVisible() ? n->getOpacity() : 0;
    }
    return shown;
}

bool setUp() {
    g_dir = (fs::current_path() / "bench-player-frame").string();
    fs::remove_all(g_dir);
    fs::create_directories(g_dir);
    vx::FileUtils& files = vx::FileUtils::instance();
    files.setAssetRoot(VANTOR_ASSET_DIR);
    files.setWritablePath(g_dir + "/");
    vx::Director::getInstance()->setFrameSize(1280, 720);
    g_GlobalScalingInterface = 1;
    g_GlobalScalingGame = 1;
    g_TileSize = 64;
    InstallGameLinks();
    for (const auto& e : fs::directory_iterator(fs::path(VANTOR_ASSET_DIR) / "tolm_res"))
        if (e.path().extension() == ".plist")
            vx::SpriteFrameCache::instance().addSpriteFramesWithFile("tolm_res/" + e.path().filename().string());
    g_Localization = new c_Localization();
    g_Localization->Load(0);
    g_Resources = new c_Resources();
    g_Sound = new c_Sound();
    g_Sound->Init();
    auto* user = new c_UserData();
    user->Init();
    g_UserData = user;
    user->IntroCompleted = true;
    user->FaceBookLiked = true;
    user->Sexe = 2;
    user->Time = 36000;  // mid-morning: no night spawns, no darkness
    user->SetMap("mainmap");
    user->SetPos(kLeft, kTop);
    user->SaveUserData();
    return fs::exists(g_dir);
}

void BM_PlayerAndHud(benchmark::State& state) {
    c_GameScene* game = c_GameScene::create("game");
    game->retain();
    g_Game = game;
    game->init();
    game->SetActive(true);
    c_Map* map = game->m_CurrentMap;
    c_MainInterface* hud = game->m_MainInterface;
    if (!map || !hud || !g_Player) {
        state.SkipWithError("the scene was not built");
        game->release();
        g_Game = nullptr;
        return;
    }
    std::vector<c_SpawnMonster*> spawns = placeSlimes(*map);
    // A few frames of the whole scene, so the view and the monsters stand around the player.
    for (int f = 0; f < 10; ++f) game->update(kDt);
    map->ReloadMonsters(true);
    std::vector<vx::Node*> nodes;
    collect(g_Player, nodes);
    collect(hud, nodes);
    // The cells in view: a step of the player re-culls them.
    for (vx::Node* layer : {static_cast<vx::Node*>(map->m_TileLayer), static_cast<vx::Node*>(map->m_SecondLayer)})
        if (layer)
            for (vx::Node* c : layer->getChildren()) nodes.push_back(c);
    size_t inView = 0;
    for (const auto& bucket : map->m_MonsterBuckets)
        for (c_MapMonster* m : bucket)
            if (m->getParent()) {
                collect(m, nodes);
                ++inView;
            }

    std::vector<double> subject, loop;
    subject.reserve(kFrames);
    loop.reserve(kFrames);
    size_t allocations = 0, straightAllocations = 0;
    int turns = 0;
    int tilesWalked = 0, lastX = g_Player->m_PlayerPosX, lastY = g_Player->m_PlayerPosY;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            steer(*g_Player);
            const int facing = g_Player->m_Direction;
            const size_t before = g_Allocations;
            const auto t0 = Clock::now();
            g_Player->update(kDt);
            hud->update(kDt);
            const auto t1 = Clock::now();
            allocations += g_Allocations - before;
            if (g_Player->m_Direction == facing) straightAllocations += g_Allocations - before;
            else ++turns;
            benchmark::DoNotOptimize(plainFrame(nodes, 0.5f));
            const auto t2 = Clock::now();
            subject.push_back(seconds(t1 - t0));
            loop.push_back(seconds(t2 - t1));
            if (g_Player->m_PlayerPosX != lastX || g_Player->m_PlayerPosY != lastY) ++tilesWalked;
            lastX = g_Player->m_PlayerPosX;
            lastY = g_Player->m_PlayerPosY;
        }
    }
    const double s99 = percentile(subject, 0.99), l99 = percentile(loop, 0.99);
    state.counters["subject_p50_us"] = percentile(subject, 0.5) * 1e6;
    state.counters["subject_p99_us"] = s99 * 1e6;
    state.counters["loop_p50_us"] = percentile(loop, 0.5) * 1e6;
    state.counters["loop_p99_us"] = l99 * 1e6;
    state.counters["ratio_p99"] = l99 > 0 ? s99 / l99 : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(subject.size());
    state.counters["allocs_straight"] = static_cast<double>(straightAllocations);
    state.counters["turns"] = turns;
    state.counters["monsters_in_view"] = static_cast<double>(inView);
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.counters["tiles_walked"] = tilesWalked;
    if (inView < kMonsters) state.SkipWithError("fewer than 50 monsters stand in view");
    if (tilesWalked < kFrames / 40) state.SkipWithError("the player did not walk the loop");
    game->release();
    g_Game = nullptr;
    vx::AutoreleasePool::instance().drain();
    for (c_SpawnMonster* s : spawns) delete s;
}
BENCHMARK(BM_PlayerAndHud)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "player_frame: could not make the save folder %s\n", g_dir.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_UserData;
    g_UserData = nullptr;
    delete g_Sound;
    g_Sound = nullptr;
    delete g_Resources;
    g_Resources = nullptr;
    delete g_Localization;
    g_Localization = nullptr;
    std::filesystem::remove_all(g_dir);
    return 0;
}
