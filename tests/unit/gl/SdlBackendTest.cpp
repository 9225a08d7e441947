/*
 * Runs a whole SdlBackend on headless drivers and checks it from outside: exit codes, frame
 * counts, console text, error reasons and the pixels of a saved screenshot. The fixture owns the
 * options, the backend and a default delegate. A test fills in the options, calls start(), which
 * builds a backend and runs init(), and then usually hands a delegate to run(). The delegate's
 * launch puts a node on the scene that paints known colours and counts its updates, so counters
 * and image together show what the loop did. The Application and Director are process-wide, so the
 * fixture resets them around each test. Options must be set before start(), because init() is what
 * receives them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "WindowFixture.h"
#include "audio/AudioDevice.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "render/Image.h"

namespace {

using namespace vxtest;
namespace fs = std::filesystem;

// Sets environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    // A null value removes the variable. The old value is saved only on the first call for a name,
    // so setting the same name twice still restores what was there before the test.
    void set(const char* name, const char* value) {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Restores each touched variable even when a test leaves early through a failed ASSERT or a
    // skip.
    ~EnvGuard() {
        for (auto& [name, value] : m_saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    // nullopt records that the variable did not exist, which differs from an empty value: the
    // first is unset again, the second is set back to empty.
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Top half red, bottom half green; counts its updates.
class Swatch : public vx::Node {
public:
    // View coordinates have y pointing up, so the quad starting at h / 2 is the upper half. In the
    // saved image that half comes first: with a height of 48, rows 0 to 23 are red and rows 24 to
    // 47 green.
    void draw(vx::RenderQueue& q, const vx::Affine&) override {
        const float w = vx::Director::getInstance()->getVisibleSize().width;
        const float h = vx::Director::getInstance()->getVisibleSize().height;
        quad(q, 0, h / 2, w, h, kRed);
        quad(q, 0, 0, w, h / 2, kGreen);
    }
    // Steps are counted here and judged by the test after the run. A step must be above zero and
    // at most a tenth of a second; a first frame that measured its time from some distant start
    // would show up as a bad step.
    void update(float dt) override {
        ++updates;
        if (dt <= 0 || dt > 0.1f) ++badSteps;
    }
    int updates = 0;
    int badSteps = 0;
};

// The default delegate. With launch set to false it reports a failed launch before building a
// scene, so swatch stays null.
class Game : public vx::ApplicationDelegate {
public:
    void initGLContextAttrs() override {
        ++attrCalls;
        vx::Application::setGLContextAttrs({8, 8, 8, 8, 24, 8, 0});
    }
    bool applicationDidFinishLaunching() override {
        if (!launch) return false;
        vx::Scene* scene = vx::Scene::create();
        // The pointer is only borrowed: the node goes to the scene and Game never deletes it.
        // Tests read its counters after run() but before TearDown() destroys the director.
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

// The delegate is a member and the Application is given its address, so TearDown() has to unhook
// it before the fixture itself goes away.
class SdlBackendTest : public ::testing::Test {
protected:
    // The drivers are chosen before a backend exists, and the old director is dropped so no scene
    // or ended state carries over. The process id in the screenshot name keeps test processes
    // running side by side from overwriting each other's file.
    void SetUp() override {
        useHeadlessDrivers();
        vx::Director::destroyInstance();
        vx::Application::instance().setDelegate(&game);
        options.width = 64;
        options.height = 48;
        options.title = "test";
        shot = fs::path(testing::TempDir()) / ("vx_shot_" + std::to_string(::getpid()) + ".png");
    }
    // The backend goes first, while the delegate and director it works with still exist. Removing
    // the screenshot uses the error_code form, so a test that never wrote one does not throw.
    void TearDown() override {
        backend.reset();
        vx::Application::instance().setDelegate(nullptr);
        vx::Director::destroyInstance();
        std::error_code ec;
        fs::remove(shot, ec);
    }
    // The previous backend is destroyed before the next is built, so two never exist at once. On
    // failure the message goes to reason and the backend object stays, though not started. On
    // success reason keeps its old text, so it means something only after a false result.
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

// This is a macro because GTEST_SKIP() returns from the function it stands in; inside a helper it
// would leave only the helper and the test body would carry on.
#define START_OR_SKIP() \
    if (!start()) GTEST_SKIP() << "no GL context here: " << reason

// Follows one complete run: context request, launch, three frames, screenshot, shutdown. The
// swatch's update count must equal the frame count, so each frame updates the scene exactly once.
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
    // Row 5 lies in the upper 24 rows and row 42 in the lower 24, so an image saved upside down
    // would swap the two colours and fail.
    EXPECT_EQ(image.pixel(5, 5), kRed);
    EXPECT_EQ(image.pixel(5, 42), kGreen);
}

// Two separate ways to get exit code 1: the delegate refuses to launch, or the run goes well but
// its screenshot cannot be written, here because the folder does not exist. The second start is
// asserted and not skipped, since the first already showed that a context can be made.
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

// The parameter tells whether the director is animating when run() is called.
class QuitTest : public SdlBackendTest, public ::testing::WithParamInterface<bool> {};

// The quit event is queued before run(), so the loop has to handle events before its first frame:
// the run ends with code 0 and no frames counted. The stopped case shows that events are still
// read when nothing is being drawn.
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
    // These three variables take precedence over LANG in the usual locale lookup, so they are
    // removed to let the French LANG decide.
    env.set("LANGUAGE", nullptr);
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", nullptr);
    env.set("LANG", "fr_FR.UTF-8");
    struct Case {
        int option;
        int expected;
    };
    // An explicit option wins over the environment: 5 gives 5 although LANG is French. With -1 the
    // environment is asked, and fr_FR gives 2.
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

    // The journal is emptied first, so the entries found below come from the two calls that
    // follow. Each call is checked twice: in SDL's real screen saver state and in the journal.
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

// Uses no fixture, because usable() is a static question asked without a backend. Without any
// display variable the answer is no, with a reason naming DISPLAY; naming the offscreen driver is
// enough to turn it into yes.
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

// A width of 0 is refused with a reason that mentions the size. After a good start, a second
// init() on the same backend must also fail and fill in its error text.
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

// A window whose halves turn blue where they are touched, and whose left column turns white while
// Space is down. Leaving the screen stops the frame loop; coming back starts it again.
class Reacting : public vx::Node {
public:
    void draw(vx::RenderQueue& q, const vx::Affine&) override {
        const float w = vx::Director::getInstance()->getVisibleSize().width;
        const float h = vx::Director::getInstance()->getVisibleSize().height;
        quad(q, 0, h / 2, w, h, topTouched ? kBlue : kRed);
        quad(q, 0, 0, w, h / 2, bottomTouched ? kBlue : kGreen);
        // Drawn last so it covers both halves. It is 8 wide, so the test pixel at x = 3 shows the
        // key while those at x = 40 show only touches.
        if (space) quad(q, 0, 0, 8, h, kWhite);
    }
    void update(float) override { ++updates; }
    bool topTouched = false, bottomTouched = false, space = false;
    int updates = 0;
};

// Wires input to the node at launch. The touch flags are set and never cleared, so a tap early in
// the run is still visible in the screenshot taken at its end.
class ReactingGame : public vx::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        vx::Director* d = vx::Director::getInstance();
        vx::Scene* scene = vx::Scene::create();
        node = vx::makeAuto<Reacting>();
        scene->addChild(node);
        node->scheduleUpdate();
        auto* touches = vx::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](vx::Touch* t, vx::Event*) {
            // Touch locations have y up. A click at window row 5 of 48 arrives as y = 43, above
            // 24, and marks the top; row 40 arrives as 8 and marks the bottom.
            const float h = vx::Director::getInstance()->getVisibleSize().height;
            (t->getLocation().y > h / 2 ? node->topTouched : node->bottomTouched) = true;
            return true;
        };
        auto* keys = vx::EventListenerKeyboard::create();
        const int space = vx::keyValue(vx::KeyCode::Space);
        // Only Space changes the flag. Any other key leaves it as it was, both here and on
        // release.
        keys->onKeyPressed = [this, space](int code, vx::Event*) { node->space = node->space || code == space; };
        keys->onKeyReleased = [this, space](int code, vx::Event*) { node->space = node->space && code != space; };
        d->eventDispatcher().addEventListenerWithFixedPriority(touches, 1);
        d->eventDispatcher().addEventListenerWithFixedPriority(keys, 1);
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { vx::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { vx::Director::getInstance()->startAnimation(); }
    Reacting* node = nullptr;
};

// A script drives the window: its events go through the window's event handling at their frame
// numbers, and the run can end in a screenshot that shows what they did.
TEST_F(SdlBackendTest, AScriptDrivesTheWindowUpToItsScreenshot) {
    const vx::Color4B red = kRed, green = kGreen, blue = kBlue, white = kWhite;
    struct Case {
        const char* name;
        const char* script;
        int64_t frames;                 // -1: no limit given
        int64_t framesRun;              // frames counted, drawn or not
        int updates;                    // frames drawn
        vx::Color4B top, bottom, left;  // at (40,5), (40,42) and (3,42)
        int rc;
        const char* said;  // on the console
    };
    const int waitFailed = vx::Backend::kExitScriptWaitFailed;
    // Frames count from 0 and an event acts before its frame is drawn. Background at 2 and
    // foreground at 6 leave out frames 2 to 5, so 10 frames give 6 updates. An event at 3 with no
    // limit runs frames 0 to 3 and then 60 more, 64 in all. "4 end" stops after frames 0 to 3. The
    // waiting tap comes 2 frames after the fifth drawn frame: 5 + 2 + 1 + 60 = 68.
    const Case cases[] = {
        {"mouse tap on the top half, then Space held", "2 down 0 40 5\n3 up 0 40 5\n4 key_down Space\n", 8, 8, 8,
         blue, green, white, 0, ""},
        {"Space pressed and released", "1 key_down Space\n2 key_up Space\n", 5, 5, 5, red, green, green, 0, ""},
        {"finger on the bottom half", "1 down 3 40 40\n2 up 3 40 40\n", 4, 4, 4, red, blue, blue, 0, ""},
        {"frames in the background count without drawing", "2 background\n6 foreground\n6 down 0 40 40\n", 10, 10,
         6, red, blue, blue, 0, ""},
        {"no limit: a second after the last event", "3 down 0 40 5\n", -1, 3 + 1 + 60, 64, blue, green, green, 0,
         "stopped 60 frames after the script's last line (64 frames)"},
        {"the script ends the run", "4 end\n", 100, 4, 4, red, green, green, 0, ""},
        // "drawn" holds once five frames are drawn.
        {"the tap waits for the game", "wait screen drawn\n+2 down 0 40 5\n", -1, 5 + 2 + 1 + 60, 68, blue, green,
         green, 0, "stopped 60 frames after the script's last line (68 frames)"},
        {"a wait that runs out stops the run, and the screenshot is still taken",
         "wait screen never within 4\n+0 down 0 40 5\n", -1, 4, 4, red, green, green, waitFailed,
         ":1: waited 4 frames for screen never; 4 frames drawn\n"},
    };
    const fs::path scriptFile = fs::path(testing::TempDir()) / ("vx_script_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the stream, so the whole script is on disk before init()
            // reads it.
            std::ofstream out(scriptFile);
            out << c.script;
        }
        // Each case gets a new director, so listeners and scenes of the previous case, which point
        // into its app, are gone.
        vx::Director::destroyInstance();
        ReactingGame app;
        vx::Application::instance().setDelegate(&app);
        options.frames = c.frames;
        options.scriptFile = scriptFile.string();
        options.screenshot = shot.string();
        // Set anew for each case because it refers to that case's app. It answers whether the
        // awaited state holds and, when asked, describes the present state; that text is what ends
        // the message of a wait that ran out. No case makes "never" true.
        options.scriptCondition = [&app](const vx::ScriptWait& w, std::string* now) {
            if (now) *now = std::to_string(app.node->updates) + " frames drawn";
            return w.name == "drawn" && app.node->updates >= 5;
        };
        START_OR_SKIP();
        // Capturing starts only after the possible skip, which would otherwise return with stderr
        // still captured.
        testing::internal::CaptureStderr();
        EXPECT_EQ(backend->run(app), c.rc);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(backend->framesRun(), c.framesRun);
        ASSERT_NE(app.node, nullptr);
        EXPECT_EQ(app.node->updates, c.updates);
        vx::Image image;
        ASSERT_TRUE(image.initWithFile(shot.string())) << image.error();
        EXPECT_EQ(str(image.pixel(40, 5)), str(c.top));
        EXPECT_EQ(str(image.pixel(40, 42)), str(c.bottom));
        EXPECT_EQ(str(image.pixel(3, 42)), str(c.left));
        // The backend is dropped while app is still alive, and the delegate is pointed back at the
        // fixture's game before app goes out of scope.
        backend.reset();
        vx::Application::instance().setDelegate(&game);
    }
    std::error_code ec;
    fs::remove(scriptFile, ec);
}

// Both failures come from init(), before a frame runs. The first line of the script is valid, so
// the ":2:" shows that the message names the line at fault. There is no skip: without a GL context
// the test passes only if the script is read before the context is asked for.
TEST_F(SdlBackendTest, AScriptThatDoesNotParseStopsTheStart) {
    const fs::path scriptFile = fs::path(testing::TempDir()) / ("vx_bad_script_" + std::to_string(::getpid()));
    {
        std::ofstream out(scriptFile);
        out << "0 down 0 1 1\n0 jump\n";
    }
    options.scriptFile = scriptFile.string();
    EXPECT_FALSE(start());
    EXPECT_NE(reason.find(":2: unknown event \"jump\""), std::string::npos) << reason;
    options.scriptFile = (fs::path(testing::TempDir()) / "vx_no_such_script").string();
    EXPECT_FALSE(start());
    EXPECT_NE(reason.find("cannot open the input script"), std::string::npos) << reason;
    std::error_code ec;
    fs::remove(scriptFile, ec);
}

// A screenshot larger than can be saved is refused at the start, saying the limit and the size.
TEST_F(SdlBackendTest, AScreenshotTooLargeIsRefusedWithTheLimit) {
    START_OR_SKIP();
    // The limit is read from a started backend, so the first start uses plain options. It may not
    // exceed what Image can hold.
    const int limit = backend->screenshotLimit();
    EXPECT_LE(limit, vx::Image::kMaxSide);
    EXPECT_GE(limit, 2048);
    backend.reset();

    // One pixel over on the width alone. With a limit of 4096, for example, the reason must
    // contain both "4097x48" and "at most 4096 pixels a side".
    options.width = limit + 1;
    options.screenshot = shot.string();
    EXPECT_FALSE(start());
    EXPECT_NE(reason.find(std::to_string(limit + 1) + "x48"), std::string::npos) << reason;
    EXPECT_NE(reason.find("at most " + std::to_string(limit) + " pixels a side"), std::string::npos) << reason;

    options.screenshot.clear();  // without a screenshot the same window is fine
    EXPECT_TRUE(start()) << reason;
}

}  // namespace
