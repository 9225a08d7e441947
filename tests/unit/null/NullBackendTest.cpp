/*
 * Runs small games on the null backend and checks what the game, the director and the journal saw
 * of it. Game is the delegate: at launch it builds a scene with a Ticker, whose counters show how
 * many updates ran and with what step. The Headless fixture makes a new NullBackend for a run,
 * gives it the parsed script if there is one, and keeps the frame count. Application, Director,
 * the autorelease pool and the journal outlive a run, so TearDown resets them, and tests that play
 * several games destroy the Director in between.
 */
#include "backends/null/NullBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"

using namespace vx;

namespace {

// Counts its scheduled updates and sums their dt.
class Ticker : public Node {
public:
    void update(float dt) override {
        ++ticks;
        total += dt;
        // An exact comparison on purpose: a step measured from a clock, or rounded in another way,
        // would count as odd.
        if (dt != 1.0f / 60.0f) ++oddSteps;
        // Gets the count after the increment, so the first update passes 1.
        if (onTick) onTick(ticks);
    }
    int ticks = 0;
    int oddSteps = 0;
    float total = 0;
    std::function<void(int)> onTick;
};

// Logs the lifecycle calls in `calls` in the order they come. The flags and callbacks steer one
// run and have to be set before it starts.
class Game : public ApplicationDelegate {
public:
    void initGLContextAttrs() override { calls.push_back("attrs"); }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        // Leaves before a scene is made, so `ticker` stays null after a refused launch.
        if (!launches) return false;
        Scene* scene = Scene::create();
        ticker = makeAuto<Ticker>();
        scene->addChild(ticker);
        ticker->scheduleUpdate();
        Director::getInstance()->runWithScene(scene);
        // Comes last so that the callback finds `ticker` set and the scene already handed to the
        // director.
        if (onLaunch) onLaunch(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background@" + frame());
        if (stopInBackground) Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground@" + frame());
        if (stopInBackground) Director::getInstance()->startAnimation();
    }
    // The director's own count, not the backend's. It stands still while the director is stopped,
    // so two calls some script frames apart can carry the same number.
    static std::string frame() { return std::to_string(Director::getInstance()->getTotalFrames()); }

    bool launches = true;
    bool stopInBackground = false;
    // A plain pointer into the scene, null until a launch succeeds. Read its counters before
    // destroying the Director.
    Ticker* ticker = nullptr;
    std::function<void(Scene*)> onLaunch;
    std::vector<std::string> calls;
};

class Headless : public ::testing::Test {
protected:
    // The delegate is cleared before enterForeground(), because the test's Game was a local of the
    // test body and no longer exists; a call to it from here would reach a dead object.
    void TearDown() override {
        Application& app = Application::instance();
        app.setDelegate(nullptr);
        app.enterForeground();
        app.setPlatform(nullptr);
        app.setFixedRandomSeed(std::nullopt);
        AutoreleasePool::instance().drain();
        Director::destroyInstance();
        Journal::clearAll();
    }

    // Runs `game` on a fresh backend with the options and a script given as text.
    int run(Game& game, BackendOptions o, const std::string& script = {}) {
        // The backend lives for this call alone, which is why its frame count is copied to the
        // fixture before returning.
        NullBackend b;
        std::string err;
        // EXPECT rather than ASSERT, because gtest's fatal checks work only in functions that
        // return void.
        EXPECT_TRUE(b.init(o, &err)) << err;
        // An empty string stands for no script, and setScript() is then not called.
        if (!script.empty()) {
            InputScript s;
            EXPECT_TRUE(InputScript::parse(script, "test", &s, &err)) << err;
            b.setScript(std::move(s));
        }
        int rc = b.run(game);
        framesRun = b.framesRun();
        return rc;
    }

    // Leaves the other options at their defaults. A count of -1 means no limit.
    BackendOptions frames(int64_t n) {
        BackendOptions o;
        o.frames = n;
        return o;
    }

    int64_t framesRun = 0;
};

// 90 steps of 1/60 second make 1.5 seconds. The sum needs a tolerance since 1/60 has no exact
// float value and the rounding adds up, while the single steps are compared exactly in Ticker.
TEST_F(Headless, RunsExactlyTheFramesAskedWithAFixedStep) {
    Game game;
    EXPECT_EQ(run(game, frames(90)), 0);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"attrs", "launch"}));
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 90u);
    EXPECT_EQ(framesRun, 90);
    EXPECT_EQ(game.ticker->ticks, 90);
    EXPECT_EQ(game.ticker->oddSteps, 0);
    EXPECT_NEAR(game.ticker->total, 1.5f, 1e-4f);
    EXPECT_EQ(Application::instance().delegate(), nullptr);  // the delegate was only lent
}

// With no limit given, the run lasts 600 frames, ten seconds at 60 per second, or ends 60 frames
// after the script's last line. Either way it says so on stderr.
TEST_F(Headless, WithoutAFrameLimitStopsAfterTheScriptOrATenSecondDefault) {
    {
        Game game;
        testing::internal::CaptureStderr();
        run(game, BackendOptions{});
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game.ticker->ticks, 600);
        EXPECT_NE(said.find("no frame limit"), std::string::npos) << said;
        // Gives the next block a director that counts from zero. The ticks are read first, since
        // the ticker belongs to the scene that goes with it.
        Director::destroyInstance();
    }
    {
        Game game;
        testing::internal::CaptureStderr();
        run(game, BackendOptions{}, "3 key_down A\n10 key_up A\n");
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game.ticker->ticks, 71);  // frames 0-10, then 60 more
        EXPECT_NE(said.find("71 frames"), std::string::npos) << said;
    }
}

// Logs what the listeners and the text field receive, with the director's frame at that moment,
// and compares it with the frames written in the script.
TEST_F(Headless, ScriptEventsArriveAtTheStartOfTheirFrame) {
    std::vector<std::string> seen;
    auto at = [&seen](const std::string& what) { seen.push_back(Game::frame() + " " + what); };
    struct Field : TextInputTarget {
        std::function<void(const std::string&)> at;
        void insertText(const std::string& s) override { at("text " + s); }
        void deleteBackward() override { at("backspace"); }
        void returnPressed() override { at("return"); }
        void focusLost() override {}
    } field;
    // The function holds a copy of `at`, which itself refers to `seen` in the test body.
    field.at = at;

    Game game;
    game.onLaunch = [&](Scene* scene) {
        auto* t = EventListenerTouchOneByOne::create();
        auto pos = [](Touch* touch) {
            return std::to_string(touch->getId()) + " " + std::to_string(int(touch->getLocation().x)) + "," +
                   std::to_string(int(touch->getLocation().y)) + " b" + std::to_string(touch->getButtons());
        };
        // `pos` is captured by value because it is a local of the launch callback, and the
        // listener is called long after that has returned.
        t->onTouchBegan = [&, pos](Touch* touch, Event*) {
            at("began " + pos(touch));
            return true;
        };
        t->onTouchMoved = [&, pos](Touch* touch, Event*) { at("moved " + pos(touch)); };
        t->onTouchEnded = [&, pos](Touch* touch, Event*) { at("ended " + pos(touch)); };
        t->onTouchCancelled = [&, pos](Touch* touch, Event*) { at("cancelled " + pos(touch)); };
        auto* k = EventListenerKeyboard::create();
        k->onKeyPressed = [&](int code, Event*) { at("key down " + std::to_string(code)); };
        k->onKeyReleased = [&](int code, Event*) { at("key up " + std::to_string(code)); };
        EventDispatcher& in = Director::getInstance()->eventDispatcher();
        in.addEventListenerWithSceneGraphPriority(t, scene);
        in.addEventListenerWithSceneGraphPriority(k, scene);
        in.setTextInputTarget(&field);
    };
    BackendOptions o = frames(20);
    // The height matters to the expected values: scripts count y from the top and touches report
    // it from the bottom, so y 20 arrives as 200 - 20 = 180.
    o.width = 320;
    o.height = 200;
    run(game, o,
        "2 down 0 10 20\n"
        "3 move 0 12 25 3\n"
        "3 cancel_all\n"
        "4 up 0 12 25\n"  // dropped: cancelled above
        "5 down 1 1 1 2\n"
        "5 cancel 1 2 2\n"
        "6 key_down LeftArrow\n"
        "7 key_up 26\n"
        "8 hover 30 40\n"
        "9 text \"ok\"\n"
        "9 backspace\n"
        "9 return\n"
        "25 key_down A\n");  // beyond the frame limit: never delivered
    // Touch 0 is cancelled in frame 3, so its up in frame 4 leaves no entry. A hover arrives as
    // two key presses, 100000 plus x and then 200000 plus y, so 30,40 becomes 100030 and 200040.
    // Lines of the same frame keep their order in the script.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "2 began 0 10,180 b1", "3 moved 0 12,175 b3", "3 cancelled 0 12,175 b3",
                        "5 began 1 1,199 b2", "5 cancelled 1 2,198 b0", "6 key down 26", "7 key up 26",
                        "8 key down 100030", "8 key down 200040", "9 text ok", "9 backspace", "9 return"}));
    // `field` dies with the test body, before TearDown destroys the director, so the dispatcher
    // must let go of it here.
    Director::getInstance()->eventDispatcher().setTextInputTarget(nullptr);
}

// The backend goes on counting frames while the director is stopped; otherwise the foreground line
// at frame 6 would not be reached. The director ticks in frames 0, 1 and 6 to 9, and both calls
// are logged at its count of 2.
TEST_F(Headless, BackgroundAndForegroundReachTheDelegateAndAStoppedLoopWaits) {
    Game game;
    game.stopInBackground = true;
    run(game, frames(10), "2 background\n6 foreground\n");
    // Frames 2-5 stand still: the director ticks 6 times in 10 frames.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"attrs", "launch", "background@2", "foreground@2"}));
    EXPECT_EQ(framesRun, 10);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 6u);
    EXPECT_EQ(game.ticker->ticks, 6);
    EXPECT_TRUE(Journal::get("device").contains("background"));
    EXPECT_TRUE(Journal::get("device").contains("foreground"));
}

// The frame that asks for the end is still run in full: an end at frame 4 gives frames 0 to 4,
// five in all, and an end in the 12th update gives 12.
TEST_F(Headless, EndStopsTheLoopAfterThatFrame) {
    {
        Game game;
        run(game, frames(100), "4 end\n");
        EXPECT_EQ(framesRun, 5);
        EXPECT_EQ(game.ticker->ticks, 5);
        Director::destroyInstance();
    }
    {
        Game game;
        game.onLaunch = [&game](Scene*) {
            game.ticker->onTick = [](int n) {
                if (n == 12) Director::getInstance()->end();
            };
        };
        run(game, BackendOptions{});  // the game's own end wins over the default limit
        EXPECT_EQ(framesRun, 12);
        EXPECT_EQ(game.ticker->ticks, 12);
    }
}

// The options' condition answers the script's waits; a wait that runs out stops the run with its
// own exit code and says which line waited for what.
TEST_F(Headless, AScriptWaitsForTheGameAndAWaitThatRunsOutStopsTheRun) {
    struct Case {
        const char* script;
        int64_t frames;  // -1: no limit given
        int rc;
        int64_t framesRun;
        const char* said;
    };
    // The condition first holds in frame 30, so +5 falls on frame 35 and 36 frames are run. In the
    // second row the last line falls on frame 32, which makes 33 frames and 60 more. A wait within
    // 20 fails at the start of frame 20, before that frame ticks. Reaching the frame limit during
    // a wait only leaves a note, and the exit code stays 0.
    const Case cases[] = {
        // "ticked" holds once the game has updated 30 times; the end comes 5 frames later.
        {"wait screen ticked\n+5 end\n", 1000, 0, 36, ""},
        {"10 key_down A\nwait screen ticked\n+2 key_up A\n", -1, 0, 30 + 2 + 1 + 60,
         "stopped 60 frames after the script's last line (93 frames)"},
        {"wait screen never within 20\n+1 end\n", 1000, Backend::kExitScriptWaitFailed, 20,
         "script test:1: waited 20 frames for screen never; the game has ticked 20 times\n"},
        {"wait screen never within 20\n", -1, Backend::kExitScriptWaitFailed, 20, "script test:1: waited 20 frames"},
        {"wait screen ticked\n+1 end\n", 10, 0, 10,
         "null backend: the frame limit came while script test:1 was still waiting for screen ticked\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The condition reads the director's total, so each row needs a director that starts from
        // zero.
        Director::destroyInstance();
        Game game;
        BackendOptions o = frames(c.frames);
        o.scriptCondition = [](const ScriptWait& w, std::string* now) {
            const auto ticked = Director::getInstance()->getTotalFrames();
            // `now` may be null, as the text is wanted only when a message is to be written.
            if (now) *now = "the game has ticked " + std::to_string(ticked) + " times";
            return w.name == "ticked" && ticked >= 30;
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(game, o, c.script), c.rc);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(framesRun, c.framesRun);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (c.rc == 0) {
            EXPECT_EQ(said.find("script test:1: waited"), std::string::npos) << said;
        }
    }
}

// A delegate that refuses to launch makes run() return 1 without a single tick.
TEST_F(Headless, FailedLaunchRunsNoFrames) {
    Game game;
    game.launches = false;
    EXPECT_EQ(run(game, frames(10)), 1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

// init() alone applies the options, so nothing is run here.
TEST_F(Headless, OptionsSetTheDevice) {
    BackendOptions o = frames(1);
    o.width = 800;
    o.height = 480;
    o.seed = 1234;
    o.language = 5;
    NullBackend b;
    std::string err;
    ASSERT_TRUE(b.init(o, &err)) << err;
    Application& app = Application::instance();
    EXPECT_EQ(app.fixedRandomSeed(), std::optional<uint32_t>(1234));
    EXPECT_EQ(app.randomSeed(), 1234u);
    EXPECT_EQ(app.getCurrentLanguageCode(), 5);
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(800, 480));
    app.setKeepScreenOn(true);
    // The call reports failure, but the request still goes to the device journal, where a test can
    // find it.
    EXPECT_FALSE(app.openURL("https://example.invalid/store"));
    EXPECT_TRUE(Journal::get("device").contains("keepScreenOn 1"));
    EXPECT_TRUE(Journal::get("device").contains("openURL https://example.invalid/store"));

    // No language given: from the environment.
    const char* old = std::getenv("LANG");
    // Copied because a later setenv() may invalidate the pointer from getenv(). After this, `old`
    // only tells whether the variable was set.
    std::string saved = old ? old : "";
    setenv("LANG", "fr_FR.UTF-8", 1);
    NullBackend b2;
    ASSERT_TRUE(b2.init(BackendOptions{}, &err)) << err;
    EXPECT_EQ(app.getCurrentLanguageCode(), 2);
    EXPECT_EQ(app.fixedRandomSeed(), std::optional<uint32_t>(1234));  // not given: left alone
    // The environment is shared by the whole process. A variable that was not set is removed
    // again, as an empty one would not be the same.
    if (old)
        setenv("LANG", saved.c_str(), 1);
    else
        unsetenv("LANG");
}

// init() loads the script file named in the options, so a bad line is reported there, in the same
// words as from InputScript::load, before a game is involved.
TEST_F(Headless, ScriptFileErrorsFailInit) {
    const std::string dir = VANTOR_TEST_DATA_DIR "/null/";
    BackendOptions o;
    o.scriptFile = dir + "bad.script";
    NullBackend b;
    std::string err;
    EXPECT_FALSE(b.init(o, &err));
    EXPECT_EQ(err, dir + "bad.script:4: unknown event \"press\"");

    o.scriptFile = dir + "tap.script";
    NullBackend good;
    ASSERT_TRUE(good.init(o, &err)) << err;
    EXPECT_EQ(good.script().lastFrame(), 20);
}

}  // namespace
