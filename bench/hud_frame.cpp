// Cost of the HUD's frame, against the plainest form of the same work.
//
// The HUD is built from the shipped layout "interface" at 1280x720 with every sheet loaded, over a
// gameplay scene with a catalogue of 200 objects and the player holding the joystick. Each frame the
// game state moves as in play: the clock runs 25 times as fast, gold comes in every half second, the
// health drops below 40 % for a while (the hearts pulse) and comes back, food is eaten every five
// seconds (the cool-down overlay), the thumb circles the joystick.
//
//   BM_HudFrame  c_MainInterface::update for one frame. Timed beside it, in the same iteration: the
//                bare loop, the frame's texts written with snprintf into plain strings compared with
//                the last ones (level, experience, mana, gold, day, clock, the food and arrow
//                counts) and the twenty hearts' opacities in a plain array. p50 and p99 of each;
//                ratio_p50 = HUD p50 over loop p50; allocs_per_frame = heap allocations made
//                inside the HUD's frames (counted by this program's operator new), per frame.
//
// Target: HUD p99 at most 0.25 ms, a quarter of the player's and the HUD's millisecond together.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Ref.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "platform/FileUtils.h"
#include "player/c_Player.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 3600;

c_MainInterface* g_Hud = nullptr;

void setUp() {
    vx::Director::getInstance()->setFrameSize(1280, 720);
    g_GlobalScalingInterface = 1;
    vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
    for (const auto& e : fs::directory_iterator(fs::path(VANTOR_ASSET_DIR) / "tolm_res"))
        if (e.path().extension() == ".plist")
            vx::SpriteFrameCache::instance().addSpriteFramesWithFile("tolm_res/" + e.path().filename().string());
    g_Localization = new c_Localization();
    g_Localization->Load(0);
    g_UserData = new c_UserData();
    for (auto& n : g_UserData->m_BigData.m_NbInventory) n = -1;
    g_UserData->MaxHP = 600;
    g_UserData->Hp = 600;
    g_UserData->Level = 5;
    g_UserData->MaxMP = 20;
    g_UserData->Use360Movement = true;
    g_UserData->LeftButtonPosition = g_UserData->RightButtonPosition = 0.25;
    g_UserData->CurrentItem = 200;
    g_UserData->FoodItem = 400;
    g_UserData->CurrentArrow = 375;
    g_Game = new c_Game("game");
    for (int id = 200; id < 400; ++id) {
        auto* o = new c_ObjectList(id);
        const std::string image = "item_" + std::to_string(id);
        o->Init(image.c_str(), nullptr, "", -1, id == 399 ? 2 : 0, false, 0, 0, false, false, false, nullptr, 0);
        g_Game->m_Objects.emplace(id, o);
    }
    auto* food = new c_ObjectList(400);
    food->Init("item_400", nullptr, "", -1, 2, false, 0, 0, false, false, false, nullptr, 0);
    food->heal = 10;
    g_Game->m_Objects.emplace(400, food);
    g_UserData->m_BigData.m_NbInventory[200] = 40;
    g_UserData->m_BigData.m_NbInventory[400] = 30000;
    g_UserData->m_BigData.m_NbInventory[809] = 1;
    g_UserData->m_BigData.m_NbInventory[375] = 120;
    g_Player = new c_Player();
    g_Player->m_MovingByTouch = true;
    g_Hud = new c_MainInterface("interface");
    g_Hud->init(0, 0);
    g_Hud->SetActive(true);
    g_Game->m_MainInterface = g_Hud;
}

// The game state of frame i.
void advance(int i) {
    g_Game->m_TimeOfDay = std::fmod(g_Game->m_TimeOfDay + 25 * kFrame, 86400.0f);
    if (i % 30 == 0) g_UserData->Coin += 3;
    g_UserData->Hp = (i / 600) % 2 ? 180 : 600;
    if (i % 300 == 0) g_Hud->m_EatCooldown = c_MainInterface::kEatCooldown;
    g_Hud->m_ThumbOffsetX = 80 * std::cos(i * 0.05f);
    g_Hud->m_ThumbOffsetY = 80 * std::sin(i * 0.05f);
}

// The baseline's texts and hearts.
struct Plain {
    std::string texts[9];
    float hearts[20] = {};
    float pulse = 1, step = -0.02f;
};

void plainFrame(Plain& p) {
    char buf[64];
    auto put = [&](int k, const char* fmt, int a, int b) {
        std::snprintf(buf, sizeof buf, fmt, a, b);
        if (p.texts[k] != buf) p.texts[k] = buf;
    };
    const float t = g_Game->m_TimeOfDay;
    put(0, "%d", g_UserData->Level, 0);
    put(1, "%d / %d", g_UserData->Exp, 100);
    put(2, "%d / %d", g_UserData->MP, g_UserData->MaxMP);
    put(3, "%i", g_UserData->Coin, 0);
    put(4, "%d", g_UserData->CurrentDay, 0);
    put(5, "%02d:%02d", static_cast<int>(t / 3600), ((static_cast<int>(t) % 3600) / 300) * 5);
    put(6, "%d", g_UserData->GetNbInventory(400), 0);
    put(7, "%d", g_UserData->GetNbInventory(200), 0);
    put(8, "%d", std::min(g_UserData->GetNbInventory(375), 99), 0);
    const bool low = g_UserData->Hp * 100 / g_UserData->MaxHP <= 40;
    if (low) {
        p.pulse += p.step;
        if (p.pulse <= 0.2f) p.step = 0.02f;
        else if (p.pulse >= 1) p.step = -0.02f;
    }
    for (float& h : p.hearts) h = low ? p.pulse : 1;
    benchmark::DoNotOptimize(p.hearts);
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_HudFrame(benchmark::State& state) {
    std::vector<double> hud, plain;
    hud.reserve(kFrames * 64);
    plain.reserve(kFrames * 64);
    Plain p;
    int frame = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        advance(frame++);
        const size_t before = g_Allocations;
        const auto t0 = Clock::now();
        g_Hud->update(kFrame);
        const auto t1 = Clock::now();
        allocations += g_Allocations - before;
        plainFrame(p);
        const auto t2 = Clock::now();
        hud.push_back(std::chrono::duration<double>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    const double h50 = percentile(hud, 0.5), h99 = percentile(hud, 0.99);
    const double p50 = percentile(plain, 0.5), p99 = percentile(plain, 0.99);
    state.counters["hud_p50_us"] = h50 * 1e6;
    state.counters["hud_p99_us"] = h99 * 1e6;
    state.counters["loop_p50_us"] = p50 * 1e6;
    state.counters["loop_p99_us"] = p99 * 1e6;
    state.counters["ratio_p50"] = p50 > 0 ? h50 / p50 : 0;
    state.counters["allocs_per_frame"] = frame > 0 ? static_cast<double>(allocations) / frame : 0;
}

}  // namespace

BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kFrames);

int main(int argc, char** argv) {
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
