// Cost of opening the crafting view (the list "menucreation" with its empty detail "detailcreation"),
// against building the same widgets bare.
//
//   BM_OpenCrafting/<catalogue>  both screens built from their layouts and the list filled: every
//                                learned plan sorted into its group, a slot of three widgets each and
//                                the group headers, tinted for what is owned; then both released.
//                                The catalogue is the shipped demo one (0) or a synthetic one of
//                                1,000 objects and 300 plans (1), every plan learned, half of them
//                                craftable.
//   The baseline, timed in the same iterations: the widgets the two screens ended up with, made
//   bare: an engine sprite with the same frame, or an engine label with the same font and text,
//   placed and added to one node, then released.
// Counters: open_ms and bare_ms (medians), ratio_to_bare (their ratio), widgets, plans and listed
// (the plans the list shows: the save keeps learned flags for plans 0 to 199 only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Ref.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_Resources.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "game/c_RecipeList.h"
#include "platform/FileUtils.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"
#include "screens/craft/c_MenuCreation.h"
#include "screens/craft/c_MenuCreationDetail.h"
#include "text/Label.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A widget as the baseline makes it: a frame, or a label's font and text.
struct s_Bare {
    bool label = false;
    std::string what;  // frame name, or font file
    std::string text;
    float x = 0, y = 0;
};

std::unique_ptr<c_UserData> g_User;
size_t g_Listed = 0;

void setUp() {
    vx::Director::getInstance()->setFrameSize(1280, 720);
    g_GlobalScalingInterface = 1;
    vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
    for (const auto& e : fs::directory_iterator(fs::path(VANTOR_ASSET_DIR) / "tolm_res"))
        if (e.path().extension() == ".plist")
            vx::SpriteFrameCache::instance().addSpriteFramesWithFile("tolm_res/" + e.path().filename().string());
    g_Localization = new c_Localization();
    g_Localization->Load(0);
    g_Resources = new c_Resources();
    g_User = std::make_unique<c_UserData>();
    g_User->Init();
    g_UserData = g_User.get();
}

// The shipped catalogue (0) or the synthetic one (1), every plan learned and half of them craftable.
void useCatalogue(int which) {
    if (g_Game) g_Game->release();
    g_Game = new c_Game("game");
    BigData& b = g_UserData->m_BigData;
    std::fill(std::begin(b.m_NbInventory), std::end(b.m_NbInventory), int16_t{-1});
    if (which == 0) {
        g_Game->InitObjects();
    } else {
        static const int kTypes[] = {0, 1, 2, 9, 10, 3, 4, 18};
        for (int id = 0; id < 1000; ++id) {
            auto* o = new c_ObjectList(id);
            o->Init("item_200", nullptr, "obj_200", -1, kTypes[id % 8], false, id % 5 == 0 ? 0 : -1, 0, false, false,
                    false, nullptr, (id * 7) % 13);
            g_Game->m_Objects.emplace(id, o);
        }
        for (int r = 0; r < 300; ++r) {
            auto* plan = new c_RecipeList(r);
            plan->Init("obj_200", static_cast<unsigned>(300 + r * 2), 1);
            plan->AddIngredient(r, 2);
            plan->AddIngredient(600 + r, 1);
            g_Game->m_Recipes.push_back(plan);
        }
    }
    for (c_RecipeList* r : g_Game->m_Recipes) {
        if (r->id >= 0 && r->id < BigData::kRecipes) b.m_RecipeLearned[r->id] = 1;
        for (size_t i = 0; i < r->m_Ingredients.size(); ++i)
            if (r->m_Ingredients[i] >= 0 && r->m_Ingredients[i] < BigData::kObjects)
                b.m_NbInventory[r->m_Ingredients[i]] = static_cast<int16_t>(r->id % 2 == 0 ? 99 : 0);
    }
}

// Both screens, as the factory builds them; the widgets they hold are noted when asked.
void openBoth(std::vector<s_Bare>* note) {
    auto* list = new c_MenuCreation("menucreation");
    list->init(-1, -1);
    auto* detail = new c_MenuCreationDetail("detailcreation");
    detail->init(-1, -1);
    if (note) {
        for (c_Interface* s : {static_cast<c_Interface*>(list), static_cast<c_Interface*>(detail)}) {
            for (c_InterfaceTouch* b : s->m_Buttons)
                note->push_back({false, b->m_ImageName + ".png", "", b->getPositionX(), b->getPositionY()});
            for (c_InterfaceLabel* l : s->m_Labels)
                note->push_back({true, "tolm_fonts/" + l->m_FontName + ".fnt", l->getString(), l->getPositionX(),
                                 l->getPositionY()});
        }
    }
    if (note) g_Listed = list->m_RecipeIds.size();
    benchmark::DoNotOptimize(list->m_RecipeIds.data());
    list->release();
    detail->release();
    vx::AutoreleasePool::instance().drain();
}

void buildBare(const std::vector<s_Bare>& widgets) {
    auto* parent = new vx::Node();
    for (const s_Bare& w : widgets) {
        vx::Node* n = w.label ? static_cast<vx::Node*>(vx::Label::createWithBMFont(w.what, w.text))
                              : static_cast<vx::Node*>(vx::Sprite::createWithSpriteFrameName(w.what));
        if (!n) continue;
        n->setPosition(w.x, w.y);
        parent->addChild(n);
    }
    benchmark::DoNotOptimize(parent->getChildren().data());
    parent->release();
    vx::AutoreleasePool::instance().drain();
}

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_OpenCrafting(benchmark::State& state) {
    useCatalogue(static_cast<int>(state.range(0)));
    std::vector<s_Bare> widgets;
    openBoth(&widgets);
    std::vector<double> opens, bares;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        openBoth(nullptr);
        const auto t1 = Clock::now();
        state.PauseTiming();
        const auto t2 = Clock::now();
        buildBare(widgets);
        const auto t3 = Clock::now();
        opens.push_back(std::chrono::duration<double>(t1 - t0).count());
        bares.push_back(std::chrono::duration<double>(t3 - t2).count());
        state.ResumeTiming();
    }
    const double open = median(opens), bare = median(bares);
    state.counters["widgets"] = static_cast<double>(widgets.size());
    state.counters["plans"] = static_cast<double>(g_Game->m_Recipes.size());
    state.counters["listed"] = static_cast<double>(g_Listed);  // a save knows plans 0 to 199
    state.counters["open_ms"] = open * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["ratio_to_bare"] = bare > 0 ? open / bare : 0;
    state.SetLabel(state.range(0) == 0 ? "demo catalogue" : "1000 objects, 300 plans");
}

BENCHMARK(BM_OpenCrafting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_Game) g_Game->release();
    g_Game = nullptr;
    g_UserData = nullptr;
    g_User.reset();
    delete g_Resources;
    g_Resources = nullptr;
    delete g_Localization;
    g_Localization = nullptr;
    vx::SpriteFrameCache::instance().removeAll();
    vx::Director::destroyInstance();
    return 0;
}
