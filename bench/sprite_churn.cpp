// Cost of making and destroying a tile layer's sprites, against the least work any program must do
// for the same objects.
//
// The layer: 32,400 sprites of sheet frames, placed one cell apart at scale 2 under one node, every
// tenth of them animated forever over four frames, in a running scene; then the layer is taken out
// with cleanup and destroyed (its animations stop and leave the action manager).
//
//   BM_SpriteChurn  each iteration builds the layer and destroys it through the engine, then does
//                   the limit: one heap object per sprite holding the same data (position, scale,
//                   anchor, size, frame, colour) in a list, one more per animated sprite holding
//                   its frames and clock, and all of them deleted. Both are timed.
//
// ratio_to_limit: median engine time (build and destroy) over the median limit time. build_ms and
// destroy_ms split the engine's time. The heap is never trimmed while the program runs, so neither
// side pays for faulting in memory the other side's frees handed back to the system.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/Action.h"
#include "base/Director.h"
#include "base/Node.h"
#include "render/Animation.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCols = 180;
constexpr int kSprites = kCols * kCols;  // 32,400
constexpr int kAnimatedEvery = 10;
constexpr float kCell = 64;
const char* const kSheet = VANTOR_ASSET_DIR "/tolm_res/demo0.plist";

vx::SpriteFrame* g_still[2];
vx::SpriteFrame* g_spark[4];
vx::Animation* g_animation = nullptr;  // retained

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

vx::Node* buildLayer(vx::Scene* scene) {
    vx::Node* layer = vx::Node::create();
    scene->addChild(layer);
    for (int i = 0; i < kSprites; ++i) {
        vx::Sprite* s = vx::Sprite::createWithSpriteFrame(g_still[i % 3 == 0 ? 1 : 0]);
        s->setScale(2);
        s->setPosition(static_cast<float>(i % kCols) * kCell, static_cast<float>(i / kCols) * kCell);
        layer->addChild(s);
        if (i % kAnimatedEvery == 0) s->runAction(vx::RepeatForever::create(vx::Animate::create(g_animation)));
    }
    return layer;
}

// --- the limit: plain objects ------------------------------------------------------------------

struct PlainAnimation {
    const vx::SpriteFrame* frames[4];
    float delay = 0.1f;
    float elapsed = 0;
    int shown = 0;
};

struct PlainSprite {
    vx::Vec2 position;
    vx::Vec2 scale{1, 1};
    vx::Vec2 anchor{0.5f, 0.5f};
    vx::Size size;
    const vx::SpriteFrame* frame = nullptr;
    vx::Color4B color;
    std::unique_ptr<PlainAnimation> animation;
};

void plainChurn() {
    std::vector<std::unique_ptr<PlainSprite>> layer;
    layer.reserve(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        auto s = std::make_unique<PlainSprite>();
        s->frame = g_still[i % 3 == 0 ? 1 : 0];
        s->size = s->frame->getOriginalSize();
        s->scale = {2, 2};
        s->position = {static_cast<float>(i % kCols) * kCell, static_cast<float>(i / kCols) * kCell};
        if (i % kAnimatedEvery == 0) {
            s->animation = std::make_unique<PlainAnimation>();
            std::copy(std::begin(g_spark), std::end(g_spark), s->animation->frames);
        }
        layer.push_back(std::move(s));
    }
    benchmark::DoNotOptimize(layer.data());
    benchmark::ClobberMemory();
}

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_SpriteChurn(benchmark::State& state) {
    vx::Director* director = vx::Director::getInstance();
    vx::Scene* scene = vx::Scene::create();
    director->runWithScene(scene);
    vx::AutoreleasePool::instance().drain();
    std::vector<double> builds, destroys, engine, limits;
    size_t actions = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        vx::Node* layer = buildLayer(scene);
        vx::AutoreleasePool::instance().drain();  // the layer and the sprites are the tree's alone
        const auto t1 = Clock::now();
        actions = director->actionManager().totalActions();
        const auto t2 = Clock::now();
        layer->removeFromParent();
        const auto t3 = Clock::now();
        plainChurn();
        const auto t4 = Clock::now();
        builds.push_back(seconds(t1 - t0));
        destroys.push_back(seconds(t3 - t2));
        engine.push_back(seconds(t1 - t0) + seconds(t3 - t2));
        limits.push_back(seconds(t4 - t3));
    }
    const double e = median(engine), l = median(limits);
    state.counters["ratio_to_limit"] = l > 0 ? e / l : 0;
    state.counters["build_ms"] = median(builds) * 1e3;
    state.counters["destroy_ms"] = median(destroys) * 1e3;
    state.counters["limit_ms"] = l * 1e3;
    state.counters["sprites"] = kSprites;
    if (actions != static_cast<size_t>((kSprites + kAnimatedEvery - 1) / kAnimatedEvery))
        state.SkipWithError("the animations did not all run");
    if (director->actionManager().totalActions() != 0) state.SkipWithError("animations outlived their sprites");
}
BENCHMARK(BM_SpriteChurn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    vx::Director::getInstance();
    auto& cache = vx::SpriteFrameCache::instance();
    if (!cache.addSpriteFramesWithFile(kSheet)) {
        std::fprintf(stderr, "sprite_churn: cannot load the sheet %s (build the vantor_assets target)\n", kSheet);
        return 1;
    }
    const char* still[] = {"grass.png", "water.png"};
    const char* spark[] = {"spark_001.png", "spark_002.png", "spark_003.png", "spark_004.png"};
    for (int i = 0; i < 2; ++i) g_still[i] = cache.getSpriteFrameByName(still[i]);
    for (int i = 0; i < 4; ++i) g_spark[i] = cache.getSpriteFrameByName(spark[i]);
    const bool missing = std::count(std::begin(g_still), std::end(g_still), nullptr) +
                         std::count(std::begin(g_spark), std::end(g_spark), nullptr);
    if (missing) {
        std::fprintf(stderr, "sprite_churn: the sheet %s lacks a frame it needs\n", kSheet);
        return 1;
    }
    g_animation = vx::Animation::createWithSpriteFrames({g_spark, g_spark + 4}, 0.1f);
    g_animation->retain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_animation->release();
    vx::Director::destroyInstance();
    return 0;
}
