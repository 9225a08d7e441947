#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "WindowFixture.h"
#include "audio/AudioDevice.h"
#include "base/Log.h"
#include "render/Image.h"

namespace {

using namespace vxtest;
namespace fs = std::filesystem;

// Sets environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& [name, value] : m_saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Top half red, bottom half green; counts its updates.
class Swatch : public vx::Node {
public:
    void draw(vx::RenderQueue& q, const vx::Affine&) override {
        const float w = vx::Director::getInstance()->getVisibleSize().width;
        const float h = vx::Director::getInstance()->getVisibleSize().height;
        quad(q, 0, h / 2, w, h, kRed);
        quad(q, 0, 0, w, h / 2, kGreen);
    }
    void update(float dt) override {
        ++updates;
        if (dt <= 0 || dt > 0.1f) ++badSteps;
    }
    int updates = 0;
    int badSteps = 0;
};

class Game : public vx::ApplicationDelegate {
public:
    void initGLContextAttrs() override {
        ++attrCalls;
        vx::Application::setGLContextAttrs({8, 8, 8, 8, 24, 8, 0});
    }
    bool applicationDidFinishLaunching() override {
        if (!launch) return false;
        vx::Scene* scene = vx::Scene::create();
        swatch = vx::makeAuto<Swatch>();
        scene->addChild(swatch);
        swatch->scheduleUpdate();
        vx::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    bool launch = true;
    int attrCalls = 0;
    Swatch* swatch = nullptr;
};

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        vx::Director::destroyInstance();
        vx::Application::instance().setDelegate(&game);
        options.width = 64;
        options.height = 48;
        options.title = "test";
        shot = fs::path(testing::TempDir()) / ("vx_shot_" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        backend.reset();
        vx::Application::instance().setDelegate(nullptr);
        vx::Director::destroyInstance();
        std::error_code ec;
        fs::remove(shot, ec);
    }
    bool start() {
        backend.reset();
        backend = std::make_unique<vx::SdlBackend>();
        std::string error;
        if (backend->init(options, &error)) {
            keepGraphicsDriversLoaded();
            return true;
        }
        reason = error;
        return false;
    }

    Game game;
    vx::BackendOptions options;
    std::unique_ptr<vx::SdlBackend> backend;
    std::string reason;
    fs::path shot;
};

#define START_OR_SKIP() \
    if (!start()) GTEST_SKIP() << "no GL context here: " << reason

TEST_F(SdlBackendTest, RunsTheFramesAndSavesTheLastOne) {
    options.frames = 3;
    options.screenshot = shot.string();
    START_OR_SKIP();
    EXPECT_EQ(game.attrCalls, 1);  // asked before the context was made
    EXPECT_EQ(backend->grantedAttrs().stencil, 8);
    EXPECT_STREQ(vx::Renderer::current().name(), "gl");

    EXPECT_EQ(backend->run(game), 0);
    EXPECT_EQ(backend->framesRun(), 3);
    ASSERT_NE(game.swatch, nullptr);
    EXPECT_EQ(game.swatch->updates, 3);
    EXPECT_EQ(game.swatch->badSteps, 0);
    EXPECT_STREQ(vx::Renderer::current().name(), "quiet");  // shut down at the end

    vx::Image image;
    ASSERT_TRUE(image.initWithFile(shot.string())) << image.error();
    EXPECT_EQ(image.width(), 64);
    EXPECT_EQ(image.height(), 48);
    EXPECT_EQ(image.pixel(5, 5), kRed);
    EXPECT_EQ(image.pixel(5, 42), kGreen);
}

TEST_F(SdlBackendTest, FailedLaunchOrScreenshotExitsWithOne) {
    game.launch = false;
    START_OR_SKIP();
    EXPECT_EQ(backend->run(game), 1);

    game.launch = true;
    options.frames = 1;
    options.screenshot = "/proc/no/such/folder/shot.png";
    ASSERT_TRUE(start()) << reason;
    EXPECT_EQ(backend->run(game), 1);
}

class QuitTest : public SdlBackendTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuitTest, QuitEndsTheLoopWhetherAnimatingOrNot) {
    START_OR_SKIP();
    const bool animating = GetParam();
    if (!animating) vx::Director::getInstance()->stopAnimation();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(backend->run(game), 0);
    EXPECT_TRUE(vx::Director::getInstance()->hasEnded());
    EXPECT_EQ(backend->framesRun(), 0);
}

INSTANTIATE_TEST_SUITE_P(States, QuitTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Animating" : "Stopped"; });

TEST_F(SdlBackendTest, DeviceServices) {
    EnvGuard env;
    env.set("LANGUAGE", nullptr);
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", nullptr);
    env.set("LANG", "fr_FR.UTF-8");
    struct Case {
        int option;
        int expected;
    };
    for (const Case c : {Case{5, 5}, Case{-1, 2}}) {
        SCOPED_TRACE(c.option);
        options.language = c.option;
        START_OR_SKIP();
        EXPECT_EQ(vx::Application::instance().getCurrentLanguageCode(), c.expected);
        backend->shutdown();
    }

    options.seed = 42;
    START_OR_SKIP();
    EXPECT_EQ(vx::Application::instance().fixedRandomSeed(), std::optional<uint32_t>(42));

    vx::Journal::get("device").clear();
    vx::Application::instance().setKeepScreenOn(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    vx::Application::instance().setKeepScreenOn(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(vx::Journal::get("device").contains("keepScreenOn 1"));
    EXPECT_TRUE(vx::Journal::get("device").contains("keepScreenOn 0"));

    // Sound on the silent driver is still a mixer device.
    ASSERT_NE(backend->audioDevice(), nullptr);
    EXPECT_STREQ(backend->audioDevice()->name(), "sdl");
}

TEST(SdlBackendUsable, NeedsADisplayOrTheOffscreenDriver) {
    EnvGuard env;
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    env.set("SDL_VIDEODRIVER", nullptr);
    std::string why;
    EXPECT_FALSE(vx::SdlBackend::usable(&why));
    EXPECT_NE(why.find("DISPLAY"), std::string::npos) << why;

    env.set("SDL_VIDEODRIVER", "offscreen");
    why.clear();
    EXPECT_TRUE(vx::SdlBackend::usable(&why)) << why;
    EXPECT_EQ(SDL_WasInit(0), 0u);  // asking leaves SDL as it was
}

TEST_F(SdlBackendTest, InitRefusesBadSizesAndASecondStart) {
    options.width = 0;
    EXPECT_FALSE(start());
    EXPECT_NE(reason.find("size"), std::string::npos);
    options.width = 64;
    START_OR_SKIP();
    std::string error;
    EXPECT_FALSE(backend->init(options, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
