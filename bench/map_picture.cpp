// Cost of building the full map's picture of the 180 x 180 outside map, against drawing the same
// number of sprites into a render target the plainest way.
//
// The map: 180 x 180 cells over 40 tile images of the shipped demo sheet (every fifth animated), a
// layer-2 tile on 10 % of the cells, cropped by 2 cells on each side as the demo's outside map is,
// every cell explored (no fog: each cell costs its tile and layer-2 draw only). The picture is
// 176 x 176 cells at 16 pixels, 2816 pixels square.
//
//   BM_MapPicture  each iteration builds the picture as the full map does (DrawMapPicture: every
//                  tile and layer-2 tile drawn into a render target with its state saved and put
//                  back, read back as an image, made a texture) and turns one tap into a tile; then
//                  the baseline: the same number of plain sprites, placed once, visited into a
//                  render target of the same size, read back and made a texture. Both are timed in
//                  the same iteration.
//
// On the GL renderer of an offscreen window when one can be made, else on the quiet renderer (the
// figure then leaves out the GPU). ratio_to_baseline: the median build over the median baseline,
// target 2 or below; picture_ms: the median build, target 50 ms or below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MapFrames.h"
#include "backends/Backend.h"
#include "base/Director.h"
#include "core/Scales.h"
#include "game/c_Game.h"
#include "player/c_Player.h"
#include "render/Image.h"
#include "render/RenderTexture.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "save/c_UserData.h"
#include "screens/map/MapPicture.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 180;
constexpr int kCrop = 2;
constexpr int kImages = 40;
constexpr int kPixels = 16;
const char* const kSheet = VANTOR_ASSET_DIR "/tolm_res/demo0.plist";

std::string mapText() {
    std::string s = "<root><MapInfo id=\"0\" Type=\"Outside\"><MinimapCrop T=\"2\" R=\"2\" B=\"2\" L=\"2\"/></MapInfo>"
                    "<tiles sizeX=\"180\" sizeY=\"180\">";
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
    return s + "</layer2></root>";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

std::string g_rendererName = "quiet";

// The baseline: N plain sprites of the same frames, each visited once into a target.
vx::Texture* plainPicture(const std::vector<vx::Sprite*>& sprites, int w, int h) {
    vx::RenderTexture* target = vx::RenderTexture::create(w, h);
    if (!target) return nullptr;
    target->beginWithClear(0, 0, 0, 0);
    for (vx::Sprite* s : sprites) s->visit();
    target->end();
    vx::Image* image = target->newImage();
    vx::Texture* texture = image ? vx::Texture::createWithImage(*image) : nullptr;
    if (image) image->release();
    return texture;
}

void BM_MapPicture(benchmark::State& state) {
    auto* map = new c_Map("mainmap");
    if (!map->InitWithText(mapText())) {
        state.SkipWithError("the map was not built");
        map->release();
        return;
    }
    for (uint8_t& cell : g_UserData->m_BigData.m_DiscoveredMainMap) cell = 1;
    const s_MapPictureGeometry g =
        MakeMapPictureGeometry(map->sizeX, map->sizeY, map->L, map->R, map->B, map->T, kPixels, 1280, 720, 1, 100, 100);
    s_MapPictureOptions options;
    options.remapTiles = true;
    options.things = true;
    options.fogStep = 4;
    options.fogScale = 4 * 2.75f * 0.5f;
    options.explored = [](int column, int row) { return IsTileExplored(*g_UserData, 0, column, row); };

    // As many plain sprites as the picture draws, on the same frames, placed where its cells are.
    std::vector<vx::Sprite*> plain;
    auto& frames = vx::SpriteFrameCache::instance();
    for (int c = 0; c < g.W; ++c)
        for (int r = 0; r < g.H; ++r) {
            auto add = [&](const c_Tile* t) {
                vx::Sprite* s = vx::Sprite::createWithSpriteFrame(frames.getSpriteFrameByName(t->m_ImageName + ".png"));
                if (!s) s = vx::Sprite::createWithSpriteFrame(frames.getSpriteFrameByName(t->m_ImageName + "_001.png"));
                if (!s) return;
                s->retain();
                s->setScale(kPixels / 32.0f);
                s->setPosition(static_cast<float>(c * kPixels + kPixels / 2),
                               static_cast<float>(g.PictureHeight() - r * kPixels - kPixels / 2));
                plain.push_back(s);
            };
            add(map->TileAt(g.L + c, g.T + r));
            if (const c_Tile* upper = map->GetTileLayer2(g.L + c, g.T + r)) add(upper);
        }
    vx::AutoreleasePool::instance().drain();

    std::vector<double> pictures, baselines;
    int column = 0, row = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        vx::Image* image = DrawMapPicture(*map, g, options);
        vx::Texture* texture = image ? vx::Texture::createWithImage(*image) : nullptr;
        ok = ok && texture && g.TapToTile(640, 360, g.FitZoom() * 2, 12, -7, column, row);
        const auto t1 = Clock::now();
        vx::Texture* bare = plainPicture(plain, g.PictureWidth(), g.PictureHeight());
        const auto t2 = Clock::now();
        ok = ok && bare;
        if (image) image->release();
        vx::AutoreleasePool::instance().drain();
        pictures.push_back(std::chrono::duration<double>(t1 - t0).count());
        baselines.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    const double picture = median(pictures), baseline = median(baselines);
    state.counters["ratio_to_baseline"] = baseline > 0 ? picture / baseline : 0;
    state.counters["picture_ms"] = picture * 1e3;
    state.counters["baseline_ms"] = baseline * 1e3;
    state.counters["sprites"] = static_cast<double>(plain.size());
    state.SetLabel(g_rendererName);
    if (!ok) state.SkipWithError("a picture or the tap failed");
    for (vx::Sprite* s : plain) s->release();
    map->release();
    vx::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_MapPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string why;
    std::unique_ptr<vx::Backend> backend = vx::createBackend("sdl", &why);
    vx::BackendOptions options;
    options.width = 1280;
    options.height = 720;
    options.title = "map_picture";
    if (backend && backend->init(options, &why)) {
        g_rendererName = "gl";
    } else {
        std::fprintf(stderr, "map_picture: no GL window (%s); the quiet renderer draws\n", why.c_str());
        backend.reset();
        vx::Director::destroyInstance();
        vx::Director::getInstance()->setFrameSize(1280, 720);
    }
    if (!benchmaps::AddMapFrames(kSheet, kImages, 0)) {
        std::fprintf(stderr, "map_picture: the demo sheet %s is missing\n", kSheet);
        return 1;
    }
    g_TileSize = 64;
    g_GlobalScalingGame = 1;
    auto* user = new c_UserData();
    user->Init();
    g_UserData = user;
    auto* game = new c_Game("game");
    g_Game = game;
    g_Player = new c_Player();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_Player;
    g_Player = nullptr;
    game->release();
    g_Game = nullptr;
    g_UserData = nullptr;
    delete user;
    vx::Director::destroyInstance();
    vx::AutoreleasePool::instance().drain();
    vx::SpriteFrameCache::instance().removeAll();
    vx::TextureCache::instance().removeAll();
    backend.reset();
    return 0;
}
