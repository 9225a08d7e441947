// Frame times of the window backend: the game booted to its title in a real window (SDL, OpenGL ES,
// the offscreen video driver where no display is), against the frame budget and a bare frame loop
// of the same backend.
//
// One run (one iteration) does both, in one window, one after the other:
//   the baseline   kBareFrames frames of an empty scene: what the backend's loop, its pacing to
//                  60 frames a second and the swap cost when nothing is drawn;
//   the subject    the game's delegate launched in the same loop: the loading steps (one a frame),
//                  then kTitleFrames frames of the title as a player sees it.
// A frame is the time from the start of one frame's updates to the start of the next one's, so it
// holds everything the loop does for it (events, updates, drawing, texture uploads, the swap, the
// pacing sleep). A frame counts as after loading when its updates begin with the loading done.
//
// Counters (milliseconds): budget_ms the frame budget at 60 frames a second; longest_ms, p50_ms,
// p99_ms of the frames after loading; bare_longest_ms, bare_p50_ms, bare_p99_ms of the baseline;
// loading_longest_ms the longest loading frame. ratio_to_budget: the longest frame after loading
// over the budget (the target is 2 or below); over_two_budgets: frames after loading longer than
// twice the budget.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Vantor.h"
#include "backends/sdl/SdlBackend.h"
#include "base/Director.h"
#include "c_DesktopAchievements.h"
#include "platform/FileUtils.h"
#include "platform/java/DesktopJavaBridge.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBareFrames = 240;
constexpr int kTitleFrames = 300;
constexpr double kBudget = 1.0 / 60;
constexpr int kMaxLoadingFrames = 2000;  // a boot that never ends fails the run

enum class Phase { Bare, Loading, Title };

struct Frame {
    Clock::time_point start;
    Phase phase;
};

// Scheduled before any scene's node, so its update is the first of every frame: it stamps the
// frame's start, runs the phases and ends the loop.
class Probe : public vx::Node {
public:
    explicit Probe(vx::ApplicationDelegate& game) : m_game(game) {}

    void update(float) override {
        const auto now = Clock::now();
        if (m_phase == Phase::Bare && count(Phase::Bare) == kBareFrames) {
            // The frame that launches the game (it builds the boot scene) is the first of the loading.
            m_phase = Phase::Loading;
            m_frames.push_back({now, Phase::Loading});
            if (!m_game.applicationDidFinishLaunching()) fail("the game did not launch");
            return;
        }
        const Phase phase = m_phase == Phase::Bare ? Phase::Bare : (loading() ? Phase::Loading : Phase::Title);
        m_frames.push_back({now, phase});
        if (phase == Phase::Loading && count(Phase::Loading) > kMaxLoadingFrames) {
            fail("the loading never ended");
        } else if (phase == Phase::Title && count(Phase::Title) == kTitleFrames + 1) {
            vx::Director::getInstance()->end();
        }
    }

    // Frame lengths in seconds, of the frames whose updates began in that phase.
    std::vector<double> lengths(Phase phase) const {
        std::vector<double> out;
        for (size_t i = 0; i + 1 < m_frames.size(); ++i)
            if (m_frames[i].phase == phase)
                out.push_back(std::chrono::duration<double>(m_frames[i + 1].start - m_frames[i].start).count());
        return out;
    }
    const std::string& error() const { return m_error; }

private:
    static bool loading() { return !g_Vantor || g_Vantor->m_LoadingStep != -1; }
    int count(Phase phase) const {
        return static_cast<int>(std::count_if(m_frames.begin(), m_frames.end(),
                                              [&](const Frame& f) { return f.phase == phase; }));
    }
    void fail(const std::string& why) {
        m_error = why;
        vx::Director::getInstance()->end();
    }

    vx::ApplicationDelegate& m_game;
    Phase m_phase = Phase::Bare;
    std::vector<Frame> m_frames;
    std::string m_error;
};

// The delegate the backend runs: an empty scene with the probe; the probe launches the game.
class BenchApp : public vx::ApplicationDelegate {
public:
    void initGLContextAttrs() override { m_game.initGLContextAttrs(); }
    bool applicationDidFinishLaunching() override {
        vx::Director* d = vx::Director::getInstance();
        d->setAnimationInterval(kBudget);
        d->setProjection2D();
        d->runWithScene(vx::Scene::create());
        m_probe = new Probe(m_game);
        m_probe->onEnter();
        m_probe->scheduleUpdate();
        return true;
    }
    void applicationDidEnterBackground() override { m_game.applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { m_game.applicationWillEnterForeground(); }

    Probe* probe() const { return m_probe; }
    // Drops the probe; before the director goes.
    void finish() {
        if (!m_probe) return;
        m_probe->unscheduleUpdate();
        m_probe->onExit();
        m_probe->release();
        m_probe = nullptr;
    }
    ~BenchApp() override { finish(); }

private:
    AppDelegate m_game;
    Probe* m_probe = nullptr;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}
double longest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void BM_WindowFrames(benchmark::State& state) {
    for (auto _ : state) {
        BenchApp app;
        vx::Application::instance().setDelegate(&app);
        vx::SdlBackend backend;
        vx::BackendOptions options;
        std::string error;
        if (!backend.init(options, &error)) {
            state.SkipWithError(("the window backend does not start: " + error).c_str());
            vx::Application::instance().setDelegate(nullptr);
            return;
        }
        backend.run(app);
        auto done = [&] {
            app.finish();
            vx::Application::instance().setDelegate(nullptr);
            vx::Director::destroyInstance();
        };
        Probe* probe = app.probe();
        if (!probe || !probe->error().empty()) {
            state.SkipWithError(probe ? probe->error().c_str() : "the run did not start");
            done();
            return;
        }
        const std::vector<double> bare = probe->lengths(Phase::Bare);
        const std::vector<double> loadingFrames = probe->lengths(Phase::Loading);
        const std::vector<double> title = probe->lengths(Phase::Title);
        const double worst = longest(title);
        state.counters["budget_ms"] = kBudget * 1e3;
        state.counters["longest_ms"] = worst * 1e3;
        state.counters["p50_ms"] = percentile(title, 0.50) * 1e3;
        state.counters["p99_ms"] = percentile(title, 0.99) * 1e3;
        state.counters["ratio_to_budget"] = worst / kBudget;
        state.counters["over_two_budgets"] = static_cast<double>(
            std::count_if(title.begin(), title.end(), [](double t) { return t > 2 * kBudget; }));
        state.counters["bare_longest_ms"] = longest(bare) * 1e3;
        state.counters["bare_p50_ms"] = percentile(bare, 0.50) * 1e3;
        state.counters["bare_p99_ms"] = percentile(bare, 0.99) * 1e3;
        state.counters["loading_frames"] = static_cast<double>(loadingFrames.size());
        state.counters["loading_longest_ms"] = longest(loadingFrames) * 1e3;
        // The frames after loading, in order, for a look at where the long ones fall.
        std::string first;
        for (size_t i = 0; i < std::min<size_t>(title.size(), 6); ++i) {
            char part[24];
            std::snprintf(part, sizeof part, "%s%.1f", i ? " " : "", title[i] * 1e3);
            first += part;
        }
        state.SetLabel("first frames after loading (ms): " + first);
        done();
    }
}
BENCHMARK(BM_WindowFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a display when one is named, else offscreen
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    namespace fs = std::filesystem;
    const fs::path save = fs::temp_directory_path() / ("vantor_bench_window_" + std::to_string(::getpid()));
    vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
    vx::FileUtils::instance().setWritablePath(save.string());
    // Offline: the frames measured are the game's own, not a server's answers.
    vx::DeviceProfile profile;
    profile.connectivity = false;
    vx::JavaBridge::setCurrent(std::make_unique<vx::DesktopJavaBridge>(profile));
    c_DesktopAchievements::Install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vx::JavaBridge::setCurrent(nullptr);
    std::error_code ec;
    fs::remove_all(save, ec);
    return 0;
}
