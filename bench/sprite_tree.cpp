// Cost of drawing a tile map's sprite tree, against the least work any engine must do per sprite.
//
// The scene: a 180x180 tile layer (32,400 sprites of 32x32 sheet frames at scale 2, one cell every
// 64 points) under one node, and a 7,600-sprite decoration layer (every fourth cell) under another,
// 40,000 sprites in a running scene, all drawn: nothing is culled, so what is measured is the cost of
// visiting and drawing every sprite.
//
//   BM_TransformLoop  the limit: a plain loop over plain structs holding the same per-sprite data,
//                     writing each sprite's four transformed corners, UVs and colour into a ready
//                     vertex array.
//   BM_VisitNull      Director::drawScene() on the quiet renderer: visit, queue flatten, render call.
//   BM_VisitGL        the same frame drawn by the GL renderer on an offscreen window (1280x720),
//                     followed by a 1x1 read back of the window so the GPU's work is counted.
//
// ratio_to_loop: main() times the transform loop once before the benchmarks run (median of a few
// batches of frames) and each visit benchmark divides its own per-frame wall time by that figure, so
// the ratio holds even when BM_TransformLoop is filtered out. bytes_per_sprite: heap in use
// (mallinfo2: small blocks plus mapped blocks) after building the 40,000 sprites, minus before,
// divided by 40,000; the autorelease pool is drained after each row so its own growth is not counted.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/Backend.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/Ref.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCols = 180;
constexpr int kRows = 180;
constexpr int kTiles = kCols * kRows;  // 32,400
constexpr int kDecor = 7'600;          // cells 0, 4, 8, ... 30,396
constexpr int kSprites = kTiles + kDecor;
constexpr float kCell = 64;
constexpr float kScale = 2;

const char* const kSheet = VANTOR_ASSET_DIR "/tolm_res/demo0.plist";

// Which frame each cell shows: the same choice for the engine scene and the plain structs.
bool isWater(int col, int row) { return (col * 7 + row * 3) % 5 == 0; }
const char* tileFrame(int col, int row) { return isWater(col, row) ? "water.png" : "grass.png"; }
const char* decorFrame(int k) {
    static const char* const sparks[] = {"spark_001.png", "spark_002.png", "spark_003.png", "spark_004.png"};
    return sparks[k % 4];
}
int decorCell(int k) { return k * 4; }

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

size_t heapInUse() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// --- the limit: plain structs, one loop ----------------------------------------------------------

struct PlainSprite {
    vx::Vec2 position;
    vx::Vec2 scale;
    vx::Vec2 anchor;
    vx::Size size;
    const vx::Affine* parent;  // the layer's node-to-world transform
    vx::Vec2 uvs[4];           // top-left, bottom-left, top-right, bottom-right
    vx::Color4B color;
};

struct PlainScene {
    vx::Affine layers[2];
    std::vector<PlainSprite> sprites;
    std::vector<vx::Vertex> vertices;
};

void frameUVs(const char* name, vx::Vec2 out[4]) {
    // The same coordinates the sheet gives; a missing frame leaves a plausible square.
    if (vx::SpriteFrame* f = vx::SpriteFrameCache::instance().getSpriteFrameByName(name)) {
        f->cornerUVs(out);
        return;
    }
    out[0] = {0, 0};
    out[1] = {0, 0.25f};
    out[2] = {0.25f, 0};
    out[3] = {0.25f, 0.25f};
}

void buildPlainScene(PlainScene& s) {
    s.sprites.clear();
    s.sprites.reserve(kSprites);
    auto add = [&](int cell, const char* frame, const vx::Size& size, int layer) {
        PlainSprite p{};
        p.position = {static_cast<float>(cell % kCols) * kCell, static_cast<float>(cell / kCols) * kCell};
        p.scale = {kScale, kScale};
        p.anchor = {0.5f, 0.5f};
        p.size = size;
        p.parent = &s.layers[layer];
        frameUVs(frame, p.uvs);
        s.sprites.push_back(p);
    };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) add(r * kCols + c, tileFrame(c, r), {32, 32}, 0);
    for (int k = 0; k < kDecor; ++k) add(decorCell(k), decorFrame(k), {16, 16}, 1);
    s.vertices.assign(static_cast<size_t>(kSprites) * 4, vx::Vertex{});
}

void transformLoop(PlainScene& s) {
    vx::Vertex* out = s.vertices.data();
    for (const PlainSprite& p : s.sprites) {
        // translate(position) * scale * translate(-anchor), then under the parent
        vx::Affine local{p.scale.x, 0, 0, p.scale.y, p.position.x - p.scale.x * p.anchor.x * p.size.width,
                         p.position.y - p.scale.y * p.anchor.y * p.size.height};
        vx::Affine w = *p.parent * local;
        const float w0 = p.size.width, h0 = p.size.height;
        const vx::Vec2 corners[4] = {{0, h0}, {0, 0}, {w0, h0}, {w0, 0}};
        for (int i = 0; i < 4; ++i) {
            const vx::Vec2& c = corners[i];
            out[i] = {w.a * c.x + w.c * c.y + w.tx, w.b * c.x + w.d * c.y + w.ty, p.uvs[i].x, p.uvs[i].y,
                      p.color};
        }
        out += 4;
    }
}

PlainScene& plainScene() {
    static PlainScene s;
    if (s.sprites.empty()) buildPlainScene(s);
    return s;
}

// Per-frame wall time of the loop, taken once in main() before the benchmarks.
double g_loopSeconds = 0;

double measureLoop() {
    PlainScene& s = plainScene();
    for (int i = 0; i < 20; ++i) transformLoop(s);  // warm the caches and the clock
    std::vector<double> batches;
    for (int b = 0; b < 7; ++b) {
        constexpr int kFrames = 100;
        auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            transformLoop(s);
            benchmark::ClobberMemory();
        }
        batches.push_back(seconds(Clock::now() - t0) / kFrames);
    }
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2];
}

// --- the engine scene ----------------------------------------------------------------------------

enum class Mode { None, Quiet, Gl };

struct World {
    Mode mode = Mode::None;
    std::unique_ptr<vx::Backend> backend;  // the window backend, for the GL world
    double bytesPerSprite = 0;
    std::string glError;  // why the GL world could not be made, once tried
};

World g_world;

void dropWorld() {
    vx::Director::destroyInstance();
    vx::AutoreleasePool::instance().drain();
    // Textures go back to the renderer that made them, so before the backend closes.
    vx::SpriteFrameCache::instance().removeAll();
    vx::TextureCache::instance().removeAll();
    g_world.backend.reset();  // closes the window and its context
    g_world.mode = Mode::None;
}

// Loads the sheet on the current renderer and runs a scene of the 40,000 sprites.
bool buildScene(std::string* error) {
    auto& frames = vx::SpriteFrameCache::instance();
    if (!frames.addSpriteFramesWithFile(kSheet)) {
        *error = std::string("cannot load the sheet ") + kSheet + " (build the vantor_assets target)";
        return false;
    }
    for (const char* name : {"grass.png", "water.png", "spark_001.png", "spark_004.png"}) {
        if (!frames.getSpriteFrameByName(name)) {
            *error = std::string("the sheet ") + kSheet + " has no frame " + name;
            return false;
        }
    }
    vx::Director* director = vx::Director::getInstance();
    vx::Scene* scene = vx::Scene::create();
    director->runWithScene(scene);
    vx::AutoreleasePool::instance().drain();

    vx::SpriteFrame* tile[2] = {frames.getSpriteFrameByName("grass.png"),
                                frames.getSpriteFrameByName("water.png")};
    vx::SpriteFrame* spark[4];
    for (int k = 0; k < 4; ++k) spark[k] = frames.getSpriteFrameByName(decorFrame(k));

    const size_t before = heapInUse();
    vx::Node* map = vx::Node::create();
    map->setName("map");
    scene->addChild(map);
    vx::Node* decor = vx::Node::create();
    decor->setName("decor");
    scene->addChild(decor);
    auto place = [](vx::Sprite* s, int cell) {
        s->setScale(kScale);
        s->setPosition(static_cast<float>(cell % kCols) * kCell, static_cast<float>(cell / kCols) * kCell);
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            vx::Sprite* s = vx::Sprite::createWithSpriteFrame(tile[isWater(c, r) ? 1 : 0]);
            place(s, r * kCols + c);
            map->addChild(s);
        }
        vx::AutoreleasePool::instance().drain();
    }
    for (int k = 0; k < kDecor; ++k) {
        vx::Sprite* s = vx::Sprite::createWithSpriteFrame(spark[k % 4]);
        place(s, decorCell(k));
        decor->addChild(s);
        if (k % kCols == kCols - 1) vx::AutoreleasePool::instance().drain();
    }
    vx::AutoreleasePool::instance().drain();
    g_world.bytesPerSprite = static_cast<double>(heapInUse() - before) / kSprites;
    return true;
}

bool ensureWorld(Mode mode, std::string* error) {
    if (g_world.mode == mode) return true;
    if (mode == Mode::Gl && !g_world.glError.empty()) {
        *error = g_world.glError;
        return false;
    }
    dropWorld();
    if (mode == Mode::Gl) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Asked for by name: a build without the window backend skips the GL figure.
        std::string why;
        std::unique_ptr<vx::Backend> backend = vx::createBackend("sdl", &why);
        if (!backend) {
            g_world.glError = "no window backend: " + why;
            *error = g_world.glError;
            return false;
        }
        vx::BackendOptions options;
        options.width = 1280;
        options.height = 720;
        options.title = "sprite_tree";
        if (!backend->init(options, &why)) {
            g_world.glError = "no GL context: " + why;
            *error = g_world.glError;
            vx::Director::destroyInstance();
            return false;
        }
        g_world.backend = std::move(backend);
    }
    if (!buildScene(error)) {
        dropWorld();
        return false;
    }
    g_world.mode = mode;
    return true;
}

// Every sprite must reach the draw list, or the figure measures less than the scene.
bool drewEverything(std::string* error) {
    const vx::DrawList& list = vx::Director::getInstance()->lastDrawList();
    if (list.vertices.size() != static_cast<size_t>(kSprites) * 4) {
        *error = "the frame drew " + std::to_string(list.vertices.size() / 4) + " quads, not " +
                 std::to_string(kSprites);
        return false;
    }
    return true;
}

struct Results {
    double quiet = 0, gl = 0;
    double quietBytes = 0, glBytes = 0;
    std::string glSkipped;
};
Results g_results;

// --- benchmarks ----------------------------------------------------------------------------------

void BM_TransformLoop(benchmark::State& state) {
    PlainScene& s = plainScene();
    for (auto _ : state) {
        transformLoop(s);
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = kSprites;
}

// Times frames of the running scene; `frame` draws one.
template <class Frame>
double timeFrames(benchmark::State& state, Frame frame) {
    auto t0 = Clock::now();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    double perFrame = seconds(Clock::now() - t0) / static_cast<double>(state.iterations());
    state.counters["ratio_to_loop"] = g_loopSeconds > 0 ? perFrame / g_loopSeconds : 0;
    state.counters["bytes_per_sprite"] = g_world.bytesPerSprite;
    return perFrame;
}

void BM_VisitNull(benchmark::State& state) {
    std::string error;
    if (!ensureWorld(Mode::Quiet, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    vx::Director* director = vx::Director::getInstance();
    director->drawScene();  // the queue and draw list reach their size before timing
    if (!drewEverything(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    g_results.quiet = timeFrames(state, [director] { director->drawScene(); });
    g_results.quietBytes = g_world.bytesPerSprite;
}

void BM_VisitGL(benchmark::State& state) {
    std::string error;
    if (!ensureWorld(Mode::Gl, &error)) {
        g_results.glSkipped = error;
        state.SkipWithError(error.c_str());
        return;
    }
    vx::Director* director = vx::Director::getInstance();
    vx::Renderer& renderer = vx::Renderer::current();
    std::vector<uint8_t> pixel;
    // Reading one pixel of the window waits until the GPU has finished the frame: the cheapest full
    // wait the renderer interface offers (present() swaps without any promise of finishing).
    auto frame = [&] {
        director->drawScene();
        renderer.readPixels(0, 1, 1, pixel);
    };
    frame();
    if (!drewEverything(&error) || !renderer.readPixels(0, 1, 1, pixel)) {
        if (error.empty()) error = "the window cannot be read back";
        state.SkipWithError(error.c_str());
        return;
    }
    g_results.gl = timeFrames(state, frame);
    g_results.glBytes = g_world.bytesPerSprite;
}

BENCHMARK(BM_TransformLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_VisitNull)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_VisitGL)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // The plain structs take their UVs from the sheet, so it is loaded (quiet renderer) first.
    std::string error;
    if (!ensureWorld(Mode::Quiet, &error)) {
        std::fprintf(stderr, "sprite_tree: %s\n", error.c_str());
        return 1;
    }
    plainScene();
    g_loopSeconds = measureLoop();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dropWorld();

    const double us = 1e6;
    const double loop = g_loopSeconds;
    std::printf("sprite_tree: loop %.0f us", loop * us);
    if (g_results.quiet > 0)
        std::printf(", null %.0f us (%.1f x)", g_results.quiet * us, g_results.quiet / loop);
    else
        std::printf(", null not run");
    if (g_results.gl > 0)
        std::printf(", gl %.0f us (%.1f x)", g_results.gl * us, g_results.gl / loop);
    else if (!g_results.glSkipped.empty())
        std::printf(", gl skipped (%s)", g_results.glSkipped.c_str());
    else
        std::printf(", gl not run");
    double bytes = g_results.quietBytes > 0 ? g_results.quietBytes : g_world.bytesPerSprite;
    std::printf(", %.0f bytes/sprite\n", bytes);
    return 0;
}
