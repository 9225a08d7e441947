// Cost of the view refresh when the player steps to the next cell of the outside map, against the
// least work any culling must do for the same step.
//
// The map: 180 x 180 cells over 40 tile images (every fifth one animated, frames of the shipped
// demo sheet), a layer-2 tile on 10 % of the cells and 100 NPCs, built from its text as the game
// builds it and entered into a running node tree, so that attached tiles start their animations as
// they do on screen. The player walks a square loop of 100 cells a side in the middle of the map,
// one cell per iteration.
//
//   BM_ViewRefresh/<w>/<h>  each iteration steps the player and reloads the view there
//                           (c_Map::ReloadTiles), then does the limit's work for the same step and
//                           times both: a plain loop over the same (W + 4)(H + 4) outer cells and
//                           (W + 2)(H + 2) window cells of a grid of plain nodes, detaching the ring's
//                           nodes and attaching the window's.
//
// ratio_to_limit: the median refresh over the median limit. The target is 2 or below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "MapFrames.h"
#include "app/c_GameFrameworkLinks.h"
#include "base/Director.h"
#include "core/Scales.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "player/c_Player.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 180;
constexpr int kImages = 40;
constexpr int kNPCs = 100;
const char* const kSheet = VANTOR_ASSET_DIR "/tolm_res/demo0.plist";

std::string mapText() {
    std::string s = "<root><MapInfo id=\"0\" Type=\"Outside\"/><tiles sizeX=\"180\" sizeY=\"180\">";
    char line[128];
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::snprintf(line, sizeof line, "<tile name=\"tile_%d\" x=\"%d\" y=\"%d\"/>", 100 + (x * 7 + y * 13) % kImages,
                          x, y);
            s += line;
        }
    s += "</tiles><layer2>";
    for (int i = 0; i < kSide * kSide / 10; ++i) {
        const int cell = (i * 10 + i % 7) % (kSide * kSide);
        std::snprintf(line, sizeof line, "<tile name=\"tile_%d\" posX=\"%d\" posY=\"%d\"/>", 900 + i % 20, cell % kSide,
                      cell / kSide);
        s += line;
    }
    s += "</layer2><NPCs>";
    for (int i = 0; i < kNPCs; ++i) {
        std::snprintf(line, sizeof line, "<NPC x=\"%d\" y=\"%d\" id=\"%d\"/>", (i * 17) % kSide, (i * 31) % kSide, i);
        s += line;
    }
    return s + "</NPCs></root>";
}

// The square loop the player walks, one cell a step.
std::vector<std::pair<int, int>> loop() {
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < 100; ++i) path.emplace_back(40 + i, 40);
    for (int i = 0; i < 100; ++i) path.emplace_back(140, 40 + i);
    for (int i = 0; i < 100; ++i) path.emplace_back(140 - i, 140);
    for (int i = 0; i < 100; ++i) path.emplace_back(40, 140 - i);
    return path;
}

// The limit: a grid of plain nodes under one running parent, culled the plainest way.
class PlainGrid {
public:
    PlainGrid() {
        m_layer = vx::Node::create();
        m_layer->retain();
        m_layer->onEnter();
        m_nodes.reserve(kSide * kSide);
        for (int i = 0; i < kSide * kSide; ++i) m_nodes.push_back(new vx::Node());
    }
    ~PlainGrid() {
        m_layer->removeAllChildrenWithCleanup(true);
        for (vx::Node* n : m_nodes) n->release();
        m_layer->onExit();
        m_layer->release();
    }
    PlainGrid(const PlainGrid&) = delete;
    PlainGrid& operator=(const PlainGrid&) = delete;

    // Detaches the ring of the outer window (W + 4 by H + 4) and attaches the window (W + 2 by
    // H + 2), both slid inside the grid.
    size_t step(int c, int r, int W, int H) {
        auto first = [](int at, int back, int span) { return std::clamp(at - back, 0, kSide - span); };
        const int oc = first(c, (W + 3) / 2, W + 4), orow = first(r, (H + 3) / 2, H + 4);
        const int ic = first(c, (W + 1) / 2, W + 2), irow = first(r, (H + 1) / 2, H + 2);
        size_t visited = 0;
        for (int x = oc; x < oc + W + 4; ++x)
            for (int y = orow; y < orow + H + 4; ++y, ++visited) {
                if (x >= ic && x < ic + W + 2 && y >= irow && y < irow + H + 2) continue;
                vx::Node* n = m_nodes[static_cast<size_t>(x + y * kSide)];
                if (n->getParent() == m_layer) m_layer->removeChild(n, false);
            }
        for (int x = ic; x < ic + W + 2; ++x)
            for (int y = irow; y < irow + H + 2; ++y, ++visited) {
                vx::Node* n = m_nodes[static_cast<size_t>(x + y * kSide)];
                if (!n->getParent()) m_layer->addChild(n);
            }
        return visited;
    }
    size_t attached() const { return m_layer->getChildrenCount(); }

private:
    vx::Node* m_layer = nullptr;
    std::vector<vx::Node*> m_nodes;
};

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_ViewRefresh(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    vx::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    const int t = g_TileSize * g_GlobalScalingGame;
    const int W = ((w + t - 1) / t) | 1, H = ((h + t - 1) / t) | 1;

    auto* map = new c_Map("mainmap");
    if (!map->InitWithText(mapText())) {
        state.SkipWithError("the map was not built");
        map->release();
        return;
    }
    map->AddSecondLayer();
    map->onEnter();
    PlainGrid plain;
    const std::vector<std::pair<int, int>> path = loop();
    map->ReloadTiles(path[0].first, path[0].second, false);
    plain.step(path[0].first, path[0].second, W, H);

    std::vector<double> refreshes, limits;
    size_t step = 1, visited = 0;
    for (auto _ : state) {
        const auto [c, r] = path[step++ % path.size()];
        g_Player->SetPlayerPosX(c);
        g_Player->SetPlayerPosY(r);
        const auto t0 = Clock::now();
        map->ReloadTiles(c, r, false);
        const auto t1 = Clock::now();
        visited = plain.step(c, r, W, H);
        const auto t2 = Clock::now();
        refreshes.push_back(std::chrono::duration<double>(t1 - t0).count());
        limits.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    const size_t shown = map->m_DisplayedTiles.size();
    const double refresh = median(refreshes), limit = median(limits);
    state.counters["ratio_to_limit"] = limit > 0 ? refresh / limit : 0;
    state.counters["refresh_us"] = refresh * 1e6;
    state.counters["limit_us"] = limit * 1e6;
    state.counters["cells_visited"] = static_cast<double>(visited);
    state.counters["attached"] = static_cast<double>(shown);
    if (shown != static_cast<size_t>((W + 2) * (H + 2)) || plain.attached() != shown)
        state.SkipWithError("the windows differ");
    map->onExit();
    map->release();
    vx::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_ViewRefresh)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    vx::Director::getInstance();
    if (!benchmaps::AddMapFrames(kSheet, kImages, kNPCs)) {
        std::fprintf(stderr, "map_view: the demo sheet %s is missing\n", kSheet);
        return 1;
    }
    g_TileSize = 64;
    g_GlobalScalingGame = 1;
    auto* user = new c_UserData();
    user->Init();
    g_UserData = user;
    user->m_BigData.m_QuestCompleted[4] = 1;  // the NPCs' speech bubbles are shown
    auto* game = new c_Game("game");
    g_Game = game;
    for (int i = 0; i < kNPCs; ++i) {
        auto* n = new c_NPC(i);
        n->Init(("npc_" + std::to_string(i)).c_str(), "name", "right", 0, 0, 150);
        game->m_NPCs.push_back(n);
    }
    g_Player = new c_Player();
    c_GameFrameworkLinks links;
    c_FrameworkLinks::setCurrent(&links);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    c_FrameworkLinks::setCurrent(nullptr);
    delete g_Player;
    game->release();
    g_Game = nullptr;
    g_UserData = nullptr;
    delete user;
    vx::Director::destroyInstance();
    return 0;
}
