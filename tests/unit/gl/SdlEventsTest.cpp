/*
 * Checks how window events become what the game receives: touches, keys, text, lifecycle calls and
 * the director's size and end. Input takes one of two routes: SDL events pushed on SDL's queue and
 * drained by pumpEvents(), or script lines parsed and given straight to SdlEvents::feed(). Either
 * way a Recorder listening on the director's dispatcher turns each delivery into a short line of
 * text, and a test compares the whole list, so extra, missing or reordered events all fail. Taking
 * the list empties it, which lets one test check several steps in turn. The window is 64 by 48
 * with y down, while the log shows view coordinates with y up.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "backends/null/InputScript.h"
#include "backends/sdl/SdlEvents.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "platform/Application.h"

namespace {

using namespace vxtest;
using vx::KeyCode;
using vx::keyValue;

// Writes down every touch, key and piece of text the game's listeners receive.
class Recorder : public vx::TextInputTarget {
public:
    // The callbacks hold this, so the recorder must stay at one address while events are
    // delivered. The began callback returns true to claim the touch, whose later moves and end are
    // then logged too.
    explicit Recorder(vx::EventDispatcher& d) {
        touches = vx::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](vx::Touch* t, vx::Event*) {
            add("began", t);
            return true;
        };
        touches->onTouchMoved = [this](vx::Touch* t, vx::Event*) { add("moved", t); };
        touches->onTouchEnded = [this](vx::Touch* t, vx::Event*) { add("ended", t); };
        touches->onTouchCancelled = [this](vx::Touch* t, vx::Event*) { add("cancelled", t); };
        keys = vx::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](int code, vx::Event*) { log.push_back("down " + std::to_string(code)); };
        keys->onKeyReleased = [this](int code, vx::Event*) { log.push_back("up " + std::to_string(code)); };
        d.addEventListenerWithFixedPriority(touches, 1);
        d.addEventListenerWithFixedPriority(keys, 1);
    }
    // This and the next two are called only while the recorder is the dispatcher's text target; a
    // test has to set that itself.
    void insertText(const std::string& s) override { log.push_back("text " + s); }
    void deleteBackward() override { log.push_back("backspace"); }
    void returnPressed() override { log.push_back("return"); }
    void focusLost() override {}

    // Hands over the log and leaves it empty, so the next check sees only what came after this
    // one.
    std::vector<std::string> take() { return std::exchange(log, {}); }

private:
    // Writes event, touch id, position and held-button mask. A left press at window 10,8 becomes
    // "began 0 10,40 1", since 48 - 8 = 40. Coordinates are cut to whole numbers.
    void add(const char* what, vx::Touch* t) {
        vx::Vec2 p = t->getLocation();  // view coordinates: y up
        log.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                      std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) +
                      " " + std::to_string(t->getButtons()));
    }
    vx::EventListenerTouchOneByOne* touches;
    vx::EventListenerKeyboard* keys;
    std::vector<std::string> log;
};

class SdlEventsTest : public WindowTest {
protected:
    // The base class may leave no backend, and then there is nothing to record from. The queue is
    // drained before the recorder exists, so events from opening the window never reach its log.
    void SetUp() override {
        WindowTest::SetUp();
        if (!backend) return;
        backend->pumpEvents();  // whatever the window sent about itself on opening
        rec = std::make_unique<Recorder>(vx::Director::getInstance()->eventDispatcher());
    }
    // Also runs after an early return from SetUp(), when rec is null and the reset does nothing.
    void TearDown() override {
        rec.reset();
        WindowTest::TearDown();
    }

    // SDL_PushEvent() returns 1 only if the event was queued; 0 means a filter dropped it and a
    // negative value is an error, so both fail here. ASSERT needs a function that returns void.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Here which is the button number. The event's own which field, the mouse id, stays 0, so the
    // event counts as a real mouse and not as one made from a touch.
    static void button(bool down, uint8_t which, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    static void key(bool down, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
    }
    // SDL gives finger positions as fractions of the window: 0.5, 0.25 is 32,12 in a window of 64
    // by 48.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // The two numbers carry the new width and height for a size change and stay 0 for the state
    // changes.
    static void windowEvent(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        push(e);
    }
    // Handles everything pushed so far, in order, and returns the resulting lines. Pushed events
    // have no effect until this runs.
    std::vector<std::string> pump() {
        backend->pumpEvents();
        return rec->take();
    }
    std::unique_ptr<Recorder> rec;
};

using Log = std::vector<std::string>;

// The first button down begins the touch and the last one up ends it; changes in between are moves
// with a new mask. Left is 1, right 2 and middle 4, so adding right to left gives 3 and letting go
// of left leaves 2. The end carries the position of the final release, 14,10 in the window.
TEST_F(SdlEventsTest, MouseButtonsMakeOneTouchWithTheHeldMask) {
    button(true, SDL_BUTTON_LEFT, 10, 8);  // view y = 48 - 8
    button(true, SDL_BUTTON_RIGHT, 10, 8);
    motion(12, 9);
    button(false, SDL_BUTTON_LEFT, 12, 9);
    button(true, SDL_BUTTON_X1, 12, 9);  // no bit of its own: ignored
    SDL_Event fromTouch{};               // a finger dressed as the mouse: the finger speaks for itself
    fromTouch.type = SDL_MOUSEBUTTONDOWN;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    fromTouch.button.button = SDL_BUTTON_MIDDLE;
    push(fromTouch);
    button(false, SDL_BUTTON_RIGHT, 14, 10);
    EXPECT_EQ(pump(), (Log{"began 0 10,40 1", "moved 0 10,40 3", "moved 0 12,39 3", "moved 0 12,39 2",
                           "ended 0 14,38 0"}));

    // A right-button click alone, then the middle one.
    button(true, SDL_BUTTON_RIGHT, 1, 1);
    button(false, SDL_BUTTON_RIGHT, 1, 1);
    button(true, SDL_BUTTON_MIDDLE, 2, 2);
    button(false, SDL_BUTTON_MIDDLE, 2, 2);
    EXPECT_EQ(pump(), (Log{"began 0 1,47 2", "ended 0 1,47 0", "began 0 2,46 4", "ended 0 2,46 0"}));
}

// With no button held, each axis is sent as a key press whose code is a base plus the position,
// and only an axis that changed is sent. The first motion sends x and y, the second nothing, the
// third only x. The y here is the window's own, 7 and not 41.
TEST_F(SdlEventsTest, MotionWithoutButtonsIsHover) {
    motion(5, 7);
    motion(5, 7);  // unchanged: nothing
    motion(6, 7);
    const int x = vx::kHoverXBase, y = vx::kHoverYBase;
    EXPECT_EQ(pump(), (Log{"down " + std::to_string(x + 5), "down " + std::to_string(y + 7),
                           "down " + std::to_string(x + 6)}));
}

// Only the sign of the wheel step counts: -2 gives one PageDown, not two. A flipped direction
// reverses the sign, and 0 sends nothing. Each press comes with its release, because a wheel has
// no release event of its own.
TEST_F(SdlEventsTest, WheelPagesUpAndDown) {
    const std::string up = std::to_string(keyValue(KeyCode::PageUp));
    const std::string down = std::to_string(keyValue(KeyCode::PageDown));
    struct Case {
        int y;
        Uint32 direction;
        Log expected;
    };
    const Case cases[] = {
        {1, SDL_MOUSEWHEEL_NORMAL, {"down " + up, "up " + up}},
        {-2, SDL_MOUSEWHEEL_NORMAL, {"down " + down, "up " + down}},
        {1, SDL_MOUSEWHEEL_FLIPPED, {"down " + down, "up " + down}},
        {0, SDL_MOUSEWHEEL_NORMAL, {}},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        push(e);
        EXPECT_EQ(pump(), c.expected) << "wheel " << c.y;
    }
}

// The log holds one press and one release however long the key is held. A key without a game code
// and a release without a press leave no trace.
TEST_F(SdlEventsTest, KeysPressOnceAndReleaseOnce) {
    const std::string a = std::to_string(keyValue(KeyCode::A));
    key(true, SDLK_a);
    key(true, SDLK_a, true);  // held: the repeats are not presses
    key(true, SDLK_a, true);
    key(false, SDLK_a);
    key(true, SDLK_F1);  // the game has no such key
    key(false, SDLK_F1);
    key(false, SDLK_b);  // a release whose press never came
    EXPECT_EQ(pump(), (Log{"down " + a, "up " + a}));
}

// The mapping is many to one: keypad digits join the number row, keypad Enter joins Return and the
// Back key acts as Escape. Keys the game does not know give None. The function is static, so no
// window is needed.
TEST(SdlKeyCodes, MapToTheGamesKeys) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_w, KeyCode::W},
        {SDLK_a, KeyCode::A},
        {SDLK_s, KeyCode::S},
        {SDLK_d, KeyCode::D},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Num0},
        {SDLK_9, KeyCode::Num9},
        {SDLK_KP_0, KeyCode::Num0},
        {SDLK_KP_7, KeyCode::Num7},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Enter},
        {SDLK_KP_ENTER, KeyCode::Enter},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_PAGEUP, KeyCode::PageUp},
        {SDLK_PAGEDOWN, KeyCode::PageDown},
        {SDLK_LSHIFT, KeyCode::ShiftLeft},
        {SDLK_RSHIFT, KeyCode::ShiftRight},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_F5, KeyCode::None},
        {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::SdlEvents::keyCode(c.sdl), keyValue(c.key)) << SDL_GetKeyName(c.sdl);
}

TEST_F(SdlEventsTest, TypingGoesToTheFocusedTarget) {
    vx::EventDispatcher& d = vx::Director::getInstance()->eventDispatcher();
    // SDL keeps the text in a fixed array inside the event, so the copy is bounded by that array's
    // size and longer text would be cut.
    auto text = [](const char* s) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, s, sizeof e.text.text);
        push(e);
    };
    pump();
    EXPECT_FALSE(SDL_IsTextInputActive());
    // With a target set, typed text, Backspace and Return go to it and not to the key listener.
    // Repeats of a held Backspace count here, unlike for ordinary keys, so two presses give two
    // deletions. SDL's text input state is checked after a pump each time.
    d.setTextInputTarget(rec.get());
    text("h\xc3\xa9");
    key(true, SDLK_BACKSPACE);
    key(true, SDLK_BACKSPACE, true);  // held backspace keeps deleting
    key(false, SDLK_BACKSPACE);
    key(true, SDLK_RETURN);
    key(false, SDLK_RETURN);
    key(true, SDLK_ESCAPE);  // other keys still act as keys
    key(false, SDLK_ESCAPE);
    const std::string esc = std::to_string(keyValue(KeyCode::Escape));
    EXPECT_EQ(pump(),
              (Log{"text h\xc3\xa9", "backspace", "backspace", "return", "down " + esc, "up " + esc}));
    EXPECT_TRUE(SDL_IsTextInputActive());

    // With no target the text is dropped, and Backspace is an ordinary key again with a press and
    // a release.
    d.setTextInputTarget(nullptr);
    text("x");
    key(true, SDLK_BACKSPACE);
    key(false, SDLK_BACKSPACE);
    const std::string bs = std::to_string(keyValue(KeyCode::Backspace));
    EXPECT_EQ(pump(), (Log{"down " + bs, "up " + bs}));
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// Finger 501 gets id 0 and 502 gets id 1. Once 501 is lifted, 0 is free and 503 takes it while 502
// keeps 1. The button mask is 0 for fingers, which tells them from the mouse. The unknown finger
// 777 must not end anybody's touch.
TEST_F(SdlEventsTest, FingersTakeTheSmallestFreeId) {
    finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f);  // 32,12 in the window, 32,36 in view
    finger(SDL_FINGERDOWN, 502, 0.25f, 0.5f);
    finger(SDL_FINGERMOTION, 502, 0.25f, 0.75f);
    finger(SDL_FINGERUP, 501, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 503, 0.0f, 0.0f);  // takes the freed 0
    finger(SDL_FINGERUP, 777, 0.0f, 0.0f);    // never went down
    finger(SDL_FINGERUP, 502, 0.25f, 0.75f);
    finger(SDL_FINGERUP, 503, 0.0f, 0.0f);
    EXPECT_EQ(pump(), (Log{"began 0 32,36 0", "began 1 16,24 0", "moved 1 16,12 0", "ended 0 32,36 0",
                           "began 0 0,48 0", "ended 1 16,12 0", "ended 0 0,48 0"}));
}

// Counts the calls, so a test can tell one change of state from the same change reported twice.
class Lifecycle : public vx::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

// SDL may report one change with two events. Minimized and hidden together must give a single
// background call, restored and shown a single foreground call. Going to the background cancels
// the held touch at its last position with its mask still 1.
TEST_F(SdlEventsTest, WindowStateReachesTheApplicationAndTheDirector) {
    Lifecycle app;
    vx::Application::instance().setDelegate(&app);
    button(true, SDL_BUTTON_LEFT, 3, 3);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // a held button cannot be released any more
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_EQ(pump(), (Log{"began 0 3,45 1", "cancelled 0 3,45 1"}));
    EXPECT_TRUE(vx::Application::instance().inBackground());
    button(true, SDL_BUTTON_LEFT, 4, 4);  // a new press begins a new touch
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(pump(), (Log{"began 0 4,44 1"}));
    EXPECT_FALSE(vx::Application::instance().inBackground());
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);

    // The new size reaches the director as its visible size, without reopening the window.
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 100, 80);
    pump();
    EXPECT_EQ(vx::Director::getInstance()->getVisibleSize().width, 100);
    EXPECT_EQ(vx::Director::getInstance()->getVisibleSize().height, 80);

    EXPECT_FALSE(vx::Director::getInstance()->hasEnded());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    pump();
    EXPECT_TRUE(vx::Director::getInstance()->hasEnded());
    // The delegate is a local object, so it is unhooked before the test returns.
    vx::Application::instance().setDelegate(nullptr);
}

// Scripted events take the window's path: what the game receives is what the window events a
// player would cause give it (touch 0 the mouse, other ids fingers, keys as keys, text in events
// of at most 31 bytes).
TEST_F(SdlEventsTest, ScriptedEventsArriveAsTheWindowWouldSendThem) {
    const std::string esc = std::to_string(keyValue(KeyCode::Escape));
    const std::string bs = std::to_string(keyValue(KeyCode::Backspace));
    const std::string enter = std::to_string(keyValue(KeyCode::Enter));
    // Fifteen two-byte characters make 30 bytes. One more would make 32, over the limit of 31, so
    // a text event must stop here and not split the character.
    const std::string e15 = [] {
        std::string s;
        for (int i = 0; i < 15; ++i) s += "\xc3\xa9";
        return s;
    }();
    struct Case {
        const char* name;
        std::string script;
        Log expected;
        bool typing = false;  // a text field has the focus
    };
    // A down without a mask presses the left button. Mask 3 becomes two presses, hence a began
    // with 1 and a moved with 3, and an up with mask 1 leaves only left held. Script fingers 7 and
    // 9 are renumbered 0 and 1. An up after a cancel gives nothing, and a key given as a number,
    // such as 5, arrives as that code. The long text has 33 bytes and arrives as 30 and then 3.
    const Case cases[] = {
        {"mouse tap",
         "0 down 0 10 20\n0 move 0 12 20\n0 up 0 12 20\n",
         {"began 0 10,28 1", "moved 0 12,28 1", "ended 0 12,28 0"}},
        {"mouse buttons from the mask",
         "0 down 0 5 5 3\n0 up 0 5 5 1\n0 up 0 5 5\n",
         {"began 0 5,43 1", "moved 0 5,43 3", "moved 0 5,43 1", "ended 0 5,43 0"}},
        {"fingers numbered as the window numbers them",
         "0 down 7 32 24\n0 down 9 16 12\n0 up 7 32 24\n0 up 9 16 12\n",
         {"began 0 32,24 0", "began 1 16,36 0", "ended 0 32,24 0", "ended 1 16,36 0"}},
        {"a finger cancelled",
         "0 down 4 16 24\n0 cancel 4 16 24\n0 up 4 16 24\n",
         {"began 0 16,24 0", "cancelled 0 16,24 0"}},
        {"every touch cancelled",
         "0 down 0 1 1\n0 cancel_all\n0 up 0 1 1\n",
         {"began 0 1,47 1", "cancelled 0 1,47 1"}},
        {"keys",
         "0 key_down Escape\n0 key_up Escape\n0 key_down 5\n0 key_up 5\n",
         {"down " + esc, "up " + esc, "down 5", "up 5"}},
        {"editing keys without a text field",
         "0 backspace\n0 return\n",
         {"down " + bs, "up " + bs, "down " + enter, "up " + enter}},
        {"editing keys and long text in a text field",
         "0 text \"" + e15 + "\xc3\xa9x\"\n0 backspace\n0 return\n",
         {"text " + e15, "text \xc3\xa9x", "backspace", "return"},
         true},
        {"text without a text field", "0 text \"abc\"\n", {}},
    };
    vx::EventDispatcher& d = vx::Director::getInstance()->eventDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::InputScript script;
        std::string error;
        ASSERT_TRUE(vx::InputScript::parse(c.script, "case", &script, &error)) << error;
        // The focus is set for each case, since the same editing lines arrive as text calls with a
        // target and as key presses without one.
        d.setTextInputTarget(c.typing ? rec.get() : nullptr);
        // A new translator for each case, so held buttons and finger numbers do not carry over.
        vx::SdlEvents events;
        // feed() delivers at once: the log is read without pumping the window, and the frame
        // numbers in the script play no part.
        for (const vx::ScriptEvent& ev : script.events()) events.feed(ev);
        EXPECT_EQ(rec->take(), c.expected);
    }
    d.setTextInputTarget(nullptr);
}

// The three events are fed one at a time so the state can be checked between them. Going to the
// background and back must not end the director; only the end line does.
TEST_F(SdlEventsTest, ScriptedLifecycleEventsReachTheApplication) {
    Lifecycle app;
    vx::Application::instance().setDelegate(&app);
    vx::InputScript script;
    std::string error;
    ASSERT_TRUE(vx::InputScript::parse("0 background\n0 foreground\n0 end\n", "case", &script, &error)) << error;
    vx::SdlEvents events;
    events.feed(script.events()[0]);
    EXPECT_TRUE(vx::Application::instance().inBackground());
    events.feed(script.events()[1]);
    EXPECT_FALSE(vx::Application::instance().inBackground());
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(vx::Director::getInstance()->hasEnded());
    events.feed(script.events()[2]);
    EXPECT_TRUE(vx::Director::getInstance()->hasEnded());
    vx::Application::instance().setDelegate(nullptr);
}

// Goes through codes 0 to 511 and skips those for which sdlKeyCode() returns 0, meaning no window
// key. For the others, translating to SDL and back must give the same code; otherwise a scripted
// key would reach the game as a different one.
TEST(SdlKeyCodes, EveryGameKeyTheWindowHasComesBack) {
    for (int code = 0; code < 512; ++code) {
        int32_t k = vx::SdlEvents::sdlKeyCode(code);
        if (k != 0) {
            EXPECT_EQ(vx::SdlEvents::keyCode(k), code) << code;
        }
    }
    // Where several SDL keys share a game key, the reverse lookup has to settle on one: Return
    // over keypad Enter, Escape over Back, and the number row over the keypad.
    EXPECT_EQ(vx::SdlEvents::sdlKeyCode(keyValue(KeyCode::Enter)), SDLK_RETURN);
    EXPECT_EQ(vx::SdlEvents::sdlKeyCode(keyValue(KeyCode::Escape)), SDLK_ESCAPE);
    EXPECT_EQ(vx::SdlEvents::sdlKeyCode(keyValue(KeyCode::Num7)), SDLK_7);
    EXPECT_EQ(vx::SdlEvents::sdlKeyCode(keyValue(KeyCode::Q)), SDLK_q);
}

}  // namespace
