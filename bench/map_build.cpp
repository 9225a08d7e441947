// Cost of building the outside map from its file, against the least work any reader must do for
// the same file.
//
// The map, written once to a temporary asset folder: 180 x 180 cells over 40 tile images (every
// fifth one animated, some cells with walls, insets or blocks), a layer-2 tile on 10 % of the cells,
// 500 condition tiles (50 of them of two conditions) with a third of the conditions set, 100 NPCs,
// 60 exits and the MapInfo of an outside map (about 1.8 MB of text). The images are frames of the
// shipped demo sheet, so the sprite wrapper finds them as it does in the game, through the gameplay
// scene's caches.
//
//   BM_MapBuild  each iteration reads the file with the C library and parses it with the XML reader
//                alone (the limit), then loads the file and builds the map (c_Map::init: reading,
//                checking, 32,400 tile sprites and the rest, the condition pass; the cells are
//                built while a worker thread reads the rest of the file), and times both; before
//                each, a parse that is not timed leaves the caches the same for both. The map's
//                destruction is not timed. read_ms: the file read into its records alone, on one
//                thread (c_MapFile::Load), after the same untimed parse.
//
// ratio_to_limit: the median build time over the median limit time. The target is 3 or below.
#include <benchmark/benchmark.h>

#include "BenchText.h"
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "MapFrames.h"
#include "app/c_GameFrameworkLinks.h"
#include "base/Director.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_MapFile.h"
#include "world/c_Tile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 180;
constexpr int kImages = 40;
constexpr int kConditionTiles = 500;
constexpr int kNPCs = 100;
const char* const kFile = "tolm_scenes/tolm_maps/mainmap.data";
const char* const kSheet = VANTOR_ASSET_DIR "/tolm_res/demo0.plist";

std::string g_dir;
size_t g_bytes = 0;

std::string mapFile() {
    Text t;
    t.add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n");
    t.add(" <MapInfo id=\"0\" Type=\"Outside\" VolumeDay=\"60\" VolumeNight=\"40\" MusicDay=\"music_1\" "
          "MusicNight=\"music_2\" ColorR=\"20\" ColorG=\"60\" ColorB=\"20\">\n");
    for (int i = 0; i < 10; ++i) t.add("  <fish id=\"%d\" chance=\"%d\" WaterType=\"%d\"/>\n", 300 + i, 10 + i, i % 3);
    for (int i = 0; i < 20; ++i)
        t.add("  <Sound name=\"sound_%d\" Type=\"Ground\" topleftX=\"%d\" topleftY=\"%d\" bottomrightX=\"%d\" "
              "bottomrightY=\"%d\" timer=\"%d\" Volume=\"50\"/>\n",
              i, i * 8, i * 8, i * 8 + 20, i * 8 + 20, 5 + i);
    t.add("  <MinimapCrop T=\"2\" R=\"2\" B=\"2\" L=\"2\" Icon=\"minimap_main\"/>\n </MapInfo>\n");
    t.add(" <tiles sizeX=\"%d\" sizeY=\"%d\">\n", kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int image = 100 + (x * 7 + y * 13) % kImages;
            t.add("  <tile name=\"tile_%d\" x=\"%d\" y=\"%d\"", image, x, y);
            if ((x + y) % 11 == 0) t.add(" block=\"1\"");
            if ((x * y) % 17 == 3) t.add(" nocrosseast=\"\"");
            if ((x + 2 * y) % 23 == 0) t.add(" bbL=\"4\" bbR=\"4\" bbT=\"8\"");
            t.add("/>\n");
        }
    t.add(" </tiles>\n <layer2>\n");
    for (int i = 0; i < kSide * kSide / 10; ++i) {
        const int cell = (i * 10 + i % 7) % (kSide * kSide);
        t.add("  <tile name=\"tile_%d\" posX=\"%d\" posY=\"%d\"%s/>\n", 900 + i % 20, cell % kSide, cell / kSide,
              i % 9 == 0 ? " fulltop=\"\"" : "");
    }
    t.add(" </layer2>\n <conditions>\n");
    for (int i = 0; i < kConditionTiles; ++i) {
        const int cell = (i * 61) % (kSide * kSide);
        t.add("  <tile name=\"tile_%d\" posX=\"%d\" posY=\"%d\" condition=\"%d\"", 100 + i % kImages, cell % kSide,
              cell / kSide, (i * 7) % 1000);
        if (i % 10 == 0) t.add(" condition=\"%d\"", (i * 13) % 1000);
        if (i % 5 == 0) t.add(" object=\"%d\" removecondition=\"%d\"", i % 300, (i + 1) % 1000);
        if (i % 8 == 0) t.add(" layer2=\"\"");
        t.add("/>\n");
    }
    t.add(" </conditions>\n <transitions>\n");
    for (int i = 0; i < 60; ++i)
        t.add("  <transition x=\"%d\" y=\"%d\" name=\"mainmap\" leadToX=\"%d\" leadToY=\"%d\"%s/>\n", (i * 3) % kSide,
              (i * 29) % kSide, i % 40, i % 30, i % 4 == 0 ? " RequirementLevel=\"5\"" : "");
    t.add(" </transitions>\n <NPCs>\n");
    for (int i = 0; i < kNPCs; ++i)
        t.add("  <NPC x=\"%d\" y=\"%d\" id=\"%d\"%s/>\n", (i * 17) % kSide, (i * 31) % kSide, i,
              i % 3 == 0 ? " NightOnly=\"\"" : "");
    t.add(" </NPCs>\n</root>\n");
    return t.s;
}

bool setUp() {
    namespace fs = std::filesystem;
    g_dir = (fs::temp_directory_path() / ("vantor_bench_map_" + std::to_string(::getpid()))).string();
    fs::create_directories(g_dir + "/tolm_scenes/tolm_maps");
    vx::FileUtils& files = vx::FileUtils::instance();
    files.setAssetRoot(g_dir);
    files.setWritablePath(g_dir);
    const std::string text = mapFile();
    g_bytes = text.size();
    return files.writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), g_dir + "/" + kFile);
}

// The limit's work: the file read whole with the C library and parsed by the XML reader.
size_t limitOnce() {
    std::FILE* f = std::fopen((g_dir + "/" + kFile).c_str(), "rb");
    if (!f) return 0;
    std::unique_ptr<char[]> text(new char[g_bytes + 1]);
    const size_t got = std::fread(text.get(), 1, g_bytes, f);
    std::fclose(f);
    text[got] = '\0';
    rapidxml::xml_document<> doc;
    doc.parse<0>(text.get());
    return doc.first_node() != nullptr;
}

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_MapBuild(benchmark::State& state) {
    std::vector<double> builds, limits, reads;
    size_t cells = 0, layer2 = 0, conditions = 0, npcs = 0;
    for (auto _ : state) {
        auto* map = new c_Map("mainmap");
        // Both start from the caches as a plain parse on this thread leaves them: the memory a
        // parse takes is the memory the last one gave back, and where that was last touched (here,
        // or on the core of the build's reading thread) changes how fast it is written again.
        state.PauseTiming();
        benchmark::DoNotOptimize(limitOnce());
        state.ResumeTiming();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(limitOnce());
        const auto t1 = Clock::now();
        state.PauseTiming();
        benchmark::DoNotOptimize(limitOnce());
        state.ResumeTiming();
        const auto t2 = Clock::now();
        const bool ok = map->init();
        const auto t3 = Clock::now();
        state.PauseTiming();
        benchmark::DoNotOptimize(limitOnce());
        state.ResumeTiming();
        const auto t3b = Clock::now();
        {
            c_MapFile file;
            benchmark::DoNotOptimize(file.Load("mainmap", kNPCs));
        }
        const auto t4 = Clock::now();
        state.PauseTiming();
        limits.push_back(std::chrono::duration<double>(t1 - t0).count());
        builds.push_back(std::chrono::duration<double>(t3 - t2).count());
        reads.push_back(std::chrono::duration<double>(t4 - t3b).count());
        if (!ok) state.SkipWithError("the map was not built");
        cells = map->tiles.size();
        layer2 = static_cast<size_t>(std::count_if(map->layer2.begin(), map->layer2.end(), [](c_Tile* t) { return t; }));
        conditions = map->m_ConditionTiles.size();
        npcs = map->m_NPCTiles.size();
        map->release();
        vx::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    const double build = median(builds), limit = median(limits);
    state.counters["ratio_to_limit"] = limit > 0 ? build / limit : 0;
    state.counters["build_ms"] = build * 1e3;
    state.counters["limit_ms"] = limit * 1e3;
    state.counters["read_ms"] = median(reads) * 1e3;
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["layer2"] = static_cast<double>(layer2);
    state.counters["conditions"] = static_cast<double>(conditions);
    state.counters["npcs"] = static_cast<double>(npcs);
    if (cells != kSide * kSide || conditions != kConditionTiles || npcs != kNPCs)
        state.SkipWithError("the map did not build whole");
}
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "map_build: could not write the map file\n");
        return 1;
    }
    vx::Director::getInstance();
    if (!benchmaps::AddMapFrames(kSheet, kImages, kNPCs, {"Requirement_5"})) {
        std::fprintf(stderr, "map_build: the demo sheet %s is missing\n", kSheet);
        return 1;
    }
    auto* user = new c_UserData();
    user->Init();
    g_UserData = user;
    for (int c = 0; c < BigData::kConditions; c += 3) user->m_BigData.m_Conditions[c] = 1;  // 334 set
    auto* game = new c_Game("game");
    g_Game = game;
    for (int i = 0; i < kNPCs; ++i) {
        auto* n = new c_NPC(i);
        n->Init(("npc_" + std::to_string(i)).c_str(), "name", "right", 0, 0, 150);
        game->m_NPCs.push_back(n);
    }
    // The sprite wrapper shares its frame lists and animations through the gameplay scene, as in the game.
    c_GameFrameworkLinks links;
    c_FrameworkLinks::setCurrent(&links);
    std::printf("map_build: %zu text bytes\n", g_bytes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    c_FrameworkLinks::setCurrent(nullptr);
    game->release();
    g_Game = nullptr;
    g_UserData = nullptr;
    delete user;
    vx::Director::destroyInstance();
    std::filesystem::remove_all(g_dir);
    return 0;
}
