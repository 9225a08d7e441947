// Cost of opening the backpack beside the equipment screen, against building the same number of
// widgets bare.
//
//   BM_OpenBackpack/0     the demo catalogue (every object owned), the items tab
//   BM_OpenBackpack/1000  a catalogue of 1,000 objects, all owned, all on the items tab
//
// Each iteration opens what the I key opens (the backpack and the equipment screen, built from
// their layouts: the list, the slots' four widgets each in the grid's window, the panels moved
// into place, the equipment's slots and figures), releases both, and then builds as many engine
// sprites (one per button, from a sheet frame) and bitmap-font labels (one per label) in a plain
// node, released the same way: the least any code must do to show that many widgets. Both are
// timed in the same iteration; ratio_to_bare is the median opening over the median bare build.
// open_ms is the opening's median, to set against two frames at 60 frames a second (33 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Ref.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_Resources.h"
#include "core/c_ScreenFactory.h"
#include "core/ui/c_Interface.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "platform/FileUtils.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "save/BigData.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"
#include "screens/inventory/c_Backpack.h"
#include "screens/inventory/c_Equipment.h"
#include "text/Label.h"
#include "ShippedScreens.h"

namespace {

using Clock = std::chrono::steady_clock;

bool setUp(std::string& error) {
    LoadShippedScreens();
    g_UserData = new c_UserData();
    g_UserData->Level = 1;
    g_UserData->CurrentArrow = -1;
    g_UserData->Equipment = std::make_unique<c_Chest>(1, 16);
    if (!vx::SpriteFrameCache::instance().getSpriteFrameByName("inventory_case.png")) error = "no sheet holds the slot case";
    return error.empty();
}

// The demo's catalogue, or one of `count` objects on the items tab; every object owned.
void makeCatalogue(int count) {
    if (g_Game) g_Game->release();
    g_Game = new c_Game("game");
    if (count == 0) {
        g_Game->InitObjects();
    } else {
        for (int id = 0; id < count && id < BigData::kObjects; ++id) {
            auto* o = new c_ObjectList(id);
            o->Init("item_15", nullptr, "obj_15", -1, 0, false, 0, 0, false, false, false, "obj_15_desc", 0);
            g_Game->m_Objects.emplace(id, o);
        }
    }
    for (int id = 0; id < BigData::kObjects; ++id)
        g_UserData->m_BigData.m_NbInventory[id] = static_cast<int16_t>(g_Game->FindObject(id) ? 1 + id % 50 : -1);
}

struct s_Counts {
    size_t buttons = 0, labels = 0, slots = 0;
};

s_Counts openOnce() {
    s_Counts n;
    c_Scene* backpack = c_ScreenFactory::Make<c_Backpack>("backpack", 0, 0);
    c_Scene* equipment = c_ScreenFactory::Make<c_Equipment>("equipment", 0, 0);
    for (c_Scene* s : {backpack, equipment})
        if (auto* i = dynamic_cast<c_Interface*>(s)) n.buttons += i->m_Buttons.size(), n.labels += i->m_Labels.size();
    if (auto* b = dynamic_cast<c_Backpack*>(backpack)) n.slots = b->m_ItemIds.size();
    vx::AutoreleasePool::instance().drain();
    return n;
}

// The bare build: sprites from a sheet frame and labels in a bitmap font, placed in a node.
void bareOnce(const s_Counts& n) {
    vx::Node* parent = vx::Node::create();
    parent->retain();
    vx::SpriteFrame* frame = vx::SpriteFrameCache::instance().getSpriteFrameByName("inventory_case.png");
    for (size_t i = 0; i < n.buttons; ++i) {
        vx::Sprite* s = vx::Sprite::createWithSpriteFrame(frame);
        s->setPosition(static_cast<float>(i % 6) * 70, static_cast<float>(i / 6) * 70);
        parent->addChild(s);
    }
    for (size_t i = 0; i < n.labels; ++i) {
        vx::Label* l = vx::Label::createWithBMFont("tolm_fonts/font_extra_extra_small.fnt", std::to_string(1 + i % 50),
                                                   vx::TextHAlignment::Right, 64);
        if (!l) continue;
        l->setPosition(static_cast<float>(i % 6) * 70, static_cast<float>(i / 6) * 70);
        parent->addChild(l);
    }
    benchmark::DoNotOptimize(parent->getChildrenCount());
    parent->release();
    vx::AutoreleasePool::instance().drain();
}

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_OpenBackpack(benchmark::State& state) {
    makeCatalogue(static_cast<int>(state.range(0)));
    s_Counts counts = openOnce();
    std::vector<double> opens, bares;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        counts = openOnce();
        const auto t1 = Clock::now();
        state.PauseTiming();
        const auto t2 = Clock::now();
        bareOnce(counts);
        const auto t3 = Clock::now();
        opens.push_back(std::chrono::duration<double>(t1 - t0).count());
        bares.push_back(std::chrono::duration<double>(t3 - t2).count());
        state.ResumeTiming();
    }
    const double open = median(opens), bare = median(bares);
    state.counters["slots"] = static_cast<double>(counts.slots);
    state.counters["widgets"] = static_cast<double>(counts.buttons + counts.labels);
    state.counters["open_ms"] = open * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["ratio_to_bare"] = bare > 0 ? open / bare : 0;
}

BENCHMARK(BM_OpenBackpack)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The globals the screens read, for the run's length.
struct s_Globals {
    ~s_Globals() {
        if (g_Game) g_Game->release();
        g_Game = nullptr;
        delete g_UserData;
        g_UserData = nullptr;
        ReleaseShippedScreens();
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    s_Globals globals;
    if (std::string error; !setUp(error)) {
        std::fprintf(stderr, "backpack_open: %s\n", error.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
